#pragma once
// The writer of one milling operation's keyed lines (MillNcLines.h): each line is the key, the
// class character, the text and LF, appended to the job's temporary file or to a text that holds a
// block until it is complete.
#include <string>
#include <string_view>
#include <utility>

// Where one operation's keyed lines go: the job's temporary file, or a text (a pocket's block). A failed
// write is remembered; the operation then ends inactive.
class MillNcSink {
public:
    explicit MillNcSink(std::string key, std::string* text = nullptr) : key_(std::move(key)), text_(text) {}
    // Key, class character, text and LF.
    void Line(char lineClass, std::string_view text);
    const std::string& Key() const { return key_; }
    // True while every line was written (and, for the file, handed to the file system).
    bool Flush();
    bool Ok() const { return ok_; }

private:
    std::string key_;
    std::string* text_;
    bool ok_ = true;
};
