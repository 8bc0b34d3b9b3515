#pragma once
// The DWG loader of the program: the helper script (node and LibreDWG's WebAssembly build, in a
// process of its own, started without a shell and given 120 s) prints the drawing as JSON, which
// is read into the loader's records. The file's path and the helper's folder may be of any bytes
// (Shift-JIS names too). A failure's reason is the helper's own line on the file, or a short
// word on the helper (never node's run-time report).
#include "platform/base/DwgLoader.h"

#include <string>
#include <string_view>

class QtDwgLoader final : public DwgLoader {
public:
    // Runs the helper beside the program, or the given script.
    QtDwgLoader();
    explicit QtDwgLoader(std::string helperScript);
    DwgLoadResult Load(const std::string& path) override;
    const std::string& HelperScript() const { return helperScript_; }

private:
    std::string helperScript_;
};

// The helper script the build puts beside the program: dwg/dwg2json.mjs in the folder of the
// running executable (with the helper's packages below it).
std::string DwgHelperScript();
// The helper's JSON read into records; not ok (with the reason) when it does not parse or is not
// the helper's output. The reader's error code of a file read with errors below the fatal ones
// becomes the error ("libredwg error 64").
DwgLoadResult ParseDwgJson(std::string_view json);
