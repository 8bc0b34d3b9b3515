#pragma once
// A write past the file-size limit (`ulimit -f`) raises SIGXFSZ, which ends the process and loses
// unsaved work. Every program ignores it from its first line on, so that such a write fails with
// EFBIG and takes the ordinary failure path of the save or the journal.
void IgnoreFileSizeSignal();
