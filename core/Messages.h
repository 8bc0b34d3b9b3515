#pragma once
// How the system tells the user that something went wrong: the warning box (a beep and a message
// box with the caption of every system message) and the messages of the program's start.
#include "platform/base/UserServices.h"

#include <string>
#include <string_view>

// Beep, then a message box with text (UTF-8), caption MessageCaption, OK and the warning icon.
MsgResult ShowWarning(std::string_view text);

// A file could not be saved: follows its path ("/d/A.PDF に保存できません。").
inline constexpr const char* kCannotSaveSuffix = " に保存できません。";

// The start could not create a folder below the data root: the folder is named in the message.
std::string FolderNotCreatedMessage(std::string_view folder);
// The start could not make the program's work files (the undo journal) in the WORK folder named.
std::string WorkFilesNotCreatedMessage(std::string_view folder);
