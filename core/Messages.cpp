/*
 * Shows the warning box and builds the start messages, each naming its folder on a line after the
 * fixed text.
 */
#include "core/Messages.h"

#include "core/Settings.h"

MsgResult ShowWarning(std::string_view text)
{
    Services().Beep();
    return Services().MessageBox(std::string(text), MsgButtons::Ok, MsgIcon::Warning, Settings().MessageCaption);
}

std::string FolderNotCreatedMessage(std::string_view folder)
{
    return "フォルダを作成できません。\n" + std::string(folder);
}

std::string WorkFilesNotCreatedMessage(std::string_view folder)
{
    return "作業ファイルを作成できません。元に戻す操作は使えません。\n" + std::string(folder);
}
