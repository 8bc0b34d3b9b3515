/*
 * Puts the operation's key in front of each line and sends it to the held text or to the main
 * temporary file; a failed write or flush clears ok_ for good.
 */
#include "milling/MillNcSink.h"

#include "cam/NcTempFiles.h"

void MillNcSink::Line(char lineClass, std::string_view text)
{
    std::string line = key_;
    line += lineClass;
    line += text;
    if (text_) {
        *text_ += line;
        *text_ += '\n';
        return;
    }
    if (!WriteNcTempRaw(NcProgram::Main, line)) ok_ = false;
}

bool MillNcSink::Flush()
{
    if (!text_ && !FlushNcTemp(NcProgram::Main)) ok_ = false;
    return ok_;
}
