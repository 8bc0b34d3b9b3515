/*
 * Holds the program's one MillDialogHost and forwards list text to it when one is installed.
 */
#include "milling/MillDialogHost.h"

MillDialogHost& MillDialogs()
{
    static MillDialogHost host;
    return host;
}

void ShowMillListText(const std::vector<std::string>& lines)
{
    if (MillDialogs().ShowListText) MillDialogs().ShowListText(lines);
}
