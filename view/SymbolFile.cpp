#include "view/SymbolFile.h"

#include "core/Settings.h"
#include "model/EntityStore.h"
#include "platform/base/ProgramFolders.h"

#include <cstring>
#include <fstream>
#include <system_error>

std::array<std::uint8_t, SymbolRecordBytes> EncodeSymbolRecord(const SymbolRecord& record)
{
    std::array<std::uint8_t, SymbolRecordBytes> bytes{};
    bytes[0] = static_cast<std::uint8_t>((record.kind & 0x0F) | ((record.lineType & 0x0F) << 4));
    bytes[1] = record.pen;
    for (std::size_t i = 0; i < record.v.size(); ++i) StoreLittleEndian(bytes.data() + 2 + 8 * i, record.v[i]);
    return bytes;
}

SymbolRecord DecodeSymbolRecord(const std::uint8_t* bytes)
{
    SymbolRecord r;
    r.kind = bytes[0] & 0x0F;
    r.lineType = static_cast<std::uint8_t>(bytes[0] >> 4);
    r.pen = bytes[1];
    for (std::size_t i = 0; i < r.v.size(); ++i) r.v[i] = LoadLittleEndian<double>(bytes + 2 + 8 * i);
    return r;
}

std::array<std::uint8_t, SymbolHeaderBytes> SymbolFileHeader()
{
    std::array<std::uint8_t, SymbolHeaderBytes> h{};
    std::memcpy(h.data(), SymbolFileMagic, SymbolMagicBytes);
    return h;
}

SymbolFileContents ReadSymbolFile(const std::filesystem::path& path)
{
    SymbolFileContents out;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::array<std::uint8_t, SymbolHeaderBytes> header{};
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (static_cast<std::size_t>(in.gcount()) < SymbolMagicBytes ||
        std::memcmp(header.data(), SymbolFileMagic, SymbolMagicBytes) != 0) {
        out.status = SymbolFileStatus::Foreign;
        return out;
    }
    out.status = SymbolFileStatus::Ok;
    if (static_cast<std::size_t>(in.gcount()) < SymbolHeaderBytes) return out;
    std::array<std::uint8_t, SymbolRecordBytes> rec{};
    while (in.read(reinterpret_cast<char*>(rec.data()), static_cast<std::streamsize>(rec.size())))
        out.records.push_back(DecodeSymbolRecord(rec.data()));
    return out;
}

std::filesystem::path SymbolFilePath(std::string_view sjisName)
{
    if (sjisName.empty()) return {};
    return ResolveStoredName(std::filesystem::path(Settings().SymbolFolder), sjisName);
}
