/*
 * Writes one of the post's two option code blocks into the main program after the user confirms
 * it, then starts the command recorded as the one to return to.
 */
#include "wirecut/OptionCodes.h"

#include "engine/CommandEngine.h"
#include "core/Settings.h"
#include "platform/base/UserServices.h"
#include "wirecut/CutPostRecord.h"
#include "cam/NcTempFiles.h"
#include "wirecut/WireJob.h"

namespace {

void WriteOptionCode(DrawingWindow& w, const CutLines& lines, const char* question)
{
    Services().Beep();
    if (Services().MessageBox(question, MsgButtons::OkCancel, MsgIcon::Question, Settings().MessageCaption) ==
        MsgResult::Ok) {
        // Empty lines of the block are skipped; Cancel writes nothing and still goes back to the
        // earlier command.
        for (const CutSlot& slot : lines)
            if (const std::string line = SlotText(slot); !line.empty()) WriteNcTemp(NcProgram::Main, line);
    }
    CommandId back = TheCommandRecord().CamReturnCommand;
    // An option code never returns to itself.
    if (back == WireOptionCode1Id || back == WireOptionCode2Id) back = IdleCommandId;
    StartCommand(w, back);
}

} // namespace

void WireOptionCode1Command(DrawingWindow& w, int)
{
    // Each command pairs its own block of the post with its own question.
    WriteOptionCode(w, TheCutPost().Option1, kOptionCode1Question);
}

void WireOptionCode2Command(DrawingWindow& w, int)
{
    WriteOptionCode(w, TheCutPost().Option2, kOptionCode2Question);
}
