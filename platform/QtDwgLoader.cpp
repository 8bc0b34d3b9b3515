#include "platform/QtDwgLoader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kHelperMilliseconds = 120000;
// The helper's exit code when the file cannot be read (its one line on stderr says why), and the
// one of the helper's process when its folder cannot be entered.
constexpr int kFileUnreadable = 3;
constexpr int kNoHelperFolder = 126;

DwgPoint PointOf(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    return {o.value("x").toDouble(), o.value("y").toDouble(), o.value("z").toDouble()};
}

std::string StringOf(const QJsonValue& v) { return v.toString().toStdString(); }

// TEXT keeps its fields at the top, ATTRIB and ATTDEF in an object named text.
void ReadText(DwgEntity& e, const QJsonObject& o)
{
    e.start = PointOf(o.value("startPoint"));
    e.height = o.value("textHeight").toDouble();
    e.rotation = o.value("rotation").toDouble();
    e.text = StringOf(o.value("text"));
}

DwgEntity EntityOf(const QJsonObject& o)
{
    DwgEntity e;
    e.type = StringOf(o.value("type"));
    e.layer = StringOf(o.value("layer"));
    e.lineType = StringOf(o.value("lineType"));
    if (o.contains("extrusionDirection")) e.extrusion = PointOf(o.value("extrusionDirection"));
    e.flag = o.value("flag").toInt();
    if (e.type == "LINE") {
        e.start = PointOf(o.value("startPoint"));
        e.end = PointOf(o.value("endPoint"));
    } else if (e.type == "ARC" || e.type == "CIRCLE") {
        e.center = PointOf(o.value("center"));
        e.radius = o.value("radius").toDouble();
        e.startAngle = o.value("startAngle").toDouble();
        e.endAngle = o.value("endAngle").toDouble();
    } else if (e.type == "SOLID") {
        e.cornerCount = 0;
        for (int i = 0; i < 4; ++i) {
            const QJsonValue c = o.value(QString("corner%1").arg(i + 1));
            if (!c.isObject()) break;
            e.corners[i] = PointOf(c);
            e.cornerCount = i + 1;
        }
    } else if (e.type == "LWPOLYLINE" || e.type == "POLYLINE2D" || e.type == "POLYLINE3D") {
        for (const QJsonValue& v : o.value("vertices").toArray()) e.vertices.push_back(PointOf(v));
    } else if (e.type == "TEXT") {
        ReadText(e, o);
    } else if (e.type == "ATTRIB" || e.type == "ATTDEF") {
        ReadText(e, o.value("text").toObject());
        e.tag = StringOf(o.value("tag"));
    } else if (e.type == "INSERT") {
        e.name = StringOf(o.value("name"));
        e.insertion = PointOf(o.value("insertionPoint"));
        e.xScale = o.value("xScale").toDouble(1);
        e.yScale = o.value("yScale").toDouble(1);
        e.zScale = o.value("zScale").toDouble(1);
        e.rotation = o.value("rotation").toDouble();
        e.columnCount = o.value("columnCount").toInt(1);
        e.rowCount = o.value("rowCount").toInt(1);
        e.columnSpacing = o.value("columnSpacing").toDouble();
        e.rowSpacing = o.value("rowSpacing").toDouble();
        for (const QJsonValue& v : o.value("attribs").toArray()) e.attribs.push_back(EntityOf(v.toObject()));
    }
    return e;
}

std::vector<DwgEntity> EntitiesOf(const QJsonValue& v)
{
    std::vector<DwgEntity> out;
    for (const QJsonValue& e : v.toArray())
        if (e.isObject()) out.push_back(EntityOf(e.toObject()));
    return out;
}

} // namespace

std::string DwgHelperScript()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / "dwg" / "dwg2json.mjs").string();
}

QtDwgLoader::QtDwgLoader() : helperScript_(DwgHelperScript()) {}

QtDwgLoader::QtDwgLoader(std::string helperScript) : helperScript_(std::move(helperScript)) {}

DwgLoadResult ParseDwgJson(std::string_view json)
{
    DwgLoadResult r;
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        r.error = "the helper's output is no JSON object";
        return r;
    }
    const QJsonObject root = doc.object();
    if (root.value("version").toInt() != 1 || !root.value("entities").isArray()) {
        r.error = "the helper's output is not of version 1";
        return r;
    }
    const QJsonObject layers = root.value("layers").toObject();
    for (auto it = layers.begin(); it != layers.end(); ++it)
        r.drawing.layers[it.key().toStdString()] = StringOf(it.value());
    r.drawing.entities = EntitiesOf(root.value("entities"));
    const QJsonObject blocks = root.value("blocks").toObject();
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        const QJsonObject b = it.value().toObject();
        DwgBlock& block = r.drawing.blocks[it.key().toStdString()];
        block.basePoint = PointOf(b.value("basePoint"));
        block.entities = EntitiesOf(b.value("entities"));
    }
    // Errors below the fatal ones: the file was read, perhaps not all of it.
    if (const int code = root.value("error").toInt(); code != 0) r.error = "libredwg error " + std::to_string(code);
    r.ok = true;
    return r;
}

DwgLoadResult QtDwgLoader::Load(const std::string& path)
{
    DwgLoadResult r;
    std::error_code ec;
    const std::filesystem::path script(helperScript_);
    if (!std::filesystem::is_regular_file(script, ec)) {
        r.error = "the DWG helper is not installed beside the program";
        return r;
    }
    // Paths reach the helper as the file system's bytes, whatever their encoding: node would read
    // a name that is not UTF-8 wrongly from its arguments or its working folder. The helper runs in
    // its own folder, entered by its bytes, and is named through /proc/self/cwd, which node keeps
    // as it is (symbolic links not resolved), its packages found below it; the file's path goes
    // as its bytes in hexadecimal, made whole first, as the helper's working folder is its own.
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    const std::string file = ec ? path : whole.native();
    const std::string folder = script.parent_path().native();
    QProcess helper;
    helper.setProgram("node");
    helper.setArguments({QStringLiteral("--preserve-symlinks"), QStringLiteral("--preserve-symlinks-main"),
                         QStringLiteral("/proc/self/cwd/") + QString::fromStdString(script.filename().string()),
                         QString::fromLatin1(QByteArray(file.data(), static_cast<qsizetype>(file.size())).toHex())});
    helper.setChildProcessModifier([folder] {
        if (::chdir(folder.c_str()) != 0) ::_exit(kNoHelperFolder);
    });
    helper.start();
    if (!helper.waitForStarted()) {
        r.error = "node (20 or later) could not be started";
        return r;
    }
    helper.closeWriteChannel();
    if (!helper.waitForFinished(kHelperMilliseconds)) {
        helper.kill();
        helper.waitForFinished();
        r.error = "the DWG helper did not finish within 120 s";
        return r;
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        // Only the helper's own word on the file is told; node's failures say nothing of the file.
        QByteArray err = helper.readAllStandardError().trimmed();
        const qsizetype nl = err.lastIndexOf('\n');
        if (nl >= 0) err.remove(0, nl + 1);
        if (helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == kFileUnreadable && !err.isEmpty())
            r.error = err.toStdString();
        else if (helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == kNoHelperFolder)
            r.error = "the DWG helper's folder cannot be entered";
        else
            r.error = "the DWG helper failed";
        return r;
    }
    const QByteArray out = helper.readAllStandardOutput();
    return ParseDwgJson(std::string_view(out.constData(), static_cast<std::size_t>(out.size())));
}
