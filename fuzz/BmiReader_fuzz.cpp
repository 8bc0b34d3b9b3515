// Fuzz target of the BMI readers: any bytes are read by the card reader and the keyword reader
// without fault; the current line type comes back and the table never grows past its capacity.
#include "core/Settings.h"
#include "exchange/Bmi.h"
#include "model/EntityStore.h"
#include "model/Pages.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int keyword = 0; keyword < 2; ++keyword) {
        DrawingModel m(400, 400);
        NewDrawingDefaults(m);
        InitPage(m, 0);
        Settings().CurrentLineType = 2;
        std::istringstream in(bytes);
        if (keyword) ReadBmiDoubleStream(m, in);
        else ReadBmiSingleStream(m, in);
        if (Settings().CurrentLineType != 2 || m.EntityCount > m.ElementLimit) std::abort();
    }
    return 0;
}
