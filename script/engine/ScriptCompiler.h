#pragma once
// Compiles a script text to its tree, checking names and types; reads the declarations of
// registered functions.
#include "script/engine/ScriptTree.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace script_engine {

// Throws CompileError at the first fault. onUses answers each unit of a `uses` clause.
std::unique_ptr<Program> Compile(std::string_view text, ScriptEngine& engine,
                                 const std::vector<std::unique_ptr<HostFunction>>& hosts,
                                 const std::function<int(const std::string&)>& onUses, const ScriptLimits& limits);

// Reads "procedure Name(…)" or "function Name(…): type"; false when it cannot.
bool ParseDeclaration(std::string_view declaration, HostFunction& out);

} // namespace script_engine
