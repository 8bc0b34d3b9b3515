#pragma once
// Runs script texts (written in UTF-8 here, handed to the engine as Shift-JIS) with one host
// procedure, Writeln(s), whose lines the test reads back in UTF-8.
#include "platform/base/Sjis.h"
#include "script/engine/ScriptEngine.h"

#include <string>
#include <string_view>
#include <vector>

struct ScriptOutcome {
    bool compiled = false;
    int code = 0;
    int line = 0;
    int column = 0;
    std::string text; // GetErrorString, UTF-8
    std::vector<std::string> lines;
    std::string Joined() const
    {
        std::string all;
        for (std::size_t k = 0; k < lines.size(); ++k) all += (k ? "|" : "") + lines[k];
        return all;
    }
};

class ScriptHarness {
public:
    ScriptHarness()
    {
        engine.OnUses = [this](const std::string& unit) {
            if (unit != "SYSTEM") return 1;
            engine.AddFunction(
                [this](ScriptCall& call) {
                    output.push_back(SjisToUtf8(call.String(0)));
                    return 0;
                },
                "procedure Writeln(s:string)");
            return 1;
        };
    }

    ScriptOutcome Run(std::string_view utf8)
    {
        output.clear();
        ScriptOutcome o;
        o.compiled = engine.SetText(Utf8ToSjis(utf8));
        if (o.compiled) engine.RunScript();
        o.code = engine.GetErrorCode();
        o.line = engine.GetErrorLine();
        o.column = engine.GetErrorColumn();
        o.text = SjisToUtf8(engine.GetErrorString());
        o.lines = output;
        return o;
    }

    ScriptEngine engine;
    std::vector<std::string> output; // the lines written so far
};
