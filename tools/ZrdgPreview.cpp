// zrdg preview FILE [--size WxH] [--all-pages] [--no-grid] [--image PATH]: the file preview of the
// open dialog without a window. The reader is chosen by the lower-cased extension as the dialog
// chooses it; the panel (default 292 × 400 pixels, bevel 1) is fitted to the drawing and printed
// as one JSON object; with --image it is also painted (white, with the grid unless --no-grid) and
// written as PNG, or as binary PPM when PATH ends in ".ppm".
#include "core/Settings.h"
#include "exchange/CADPanel.h"
#include "exchange/CADPanelDump.h"
#include "platform/ImageCanvas.h"
#include "platform/IniSettingsStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/SettingsStore.h"

#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Prints the usage line and returns status 2, so every argument error ends in the same message and
// status.
int PreviewUsage()
{
    std::cerr << "usage: zrdg preview FILE.{dg4,zrs,dxf} [--size WxH] [--all-pages] [--no-grid] [--image PATH]\n";
    return 2;
}

// Reads "WxH" split at the first 'x'. Both parts must be whole integers that stoi consumes
// completely, so "300x200" gives 300 and 200 while "300x" or "30 0x2" fails. Each side must lie in
// 1..10000, so "-5x3" is refused too. On failure w and h may already hold partly parsed values,
// but the caller stops anyway.
bool ParseSize(const std::string& s, int& w, int& h)
{
    const std::size_t x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t used = 0;
        w = std::stoi(s.substr(0, x), &used);
        if (used != x) return false;
        h = std::stoi(s.substr(x + 1), &used);
        if (used != s.size() - x - 1) return false;
    } catch (...) {
        return false;
    }
    return w > 0 && h > 0 && w <= 10000 && h <= 10000;
}

// The extension test ignores case, so "OUT.PPM" also gives PPM; any other path is saved as PNG
// whatever its extension. The PPM is binary P6: a text header, then three bytes per pixel in the
// order CopyPixels returns them, written in one piece with WriteFileAtomically.
bool WriteImage(ImageCanvas& canvas, const std::string& path)
{
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!lower.ends_with(".ppm")) return canvas.Image().save(QString::fromStdString(path), "PNG");
    const PixelImage image = canvas.CopyPixels(0, 0, canvas.Width(), canvas.Height());
    std::string bytes = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    for (const Rgb& p : image.pixels) {
        bytes += static_cast<char>(p.r);
        bytes += static_cast<char>(p.g);
        bytes += static_cast<char>(p.b);
    }
    return WriteFileAtomically(path, bytes);
}

} // namespace

int PreviewCommand(int argc, char** argv)
{
    // argv[1] is the verb itself, so the file is argv[2] and options start at index 3.
    if (argc < 3) return PreviewUsage();
    const std::string file = argv[2];
    int width = 292, height = 400;
    bool allPages = false, grid = true;
    std::string image;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last, or any unknown word, falls through to the
        // usage error.
        if (a == "--size" && i + 1 < argc) {
            if (!ParseSize(argv[++i], width, height)) return PreviewUsage();
        } else if (a == "--all-pages") {
            allPages = true;
        } else if (a == "--no-grid") {
            grid = false;
        } else if (a == "--image" && i + 1 < argc) {
            image = argv[++i];
        } else {
            return PreviewUsage();
        }
    }
    // The extension is lower-cased first, so "a.DXF" is read like "a.dxf".
    std::string ext = std::filesystem::path(file).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dg4" && ext != ".zrs" && ext != ".dxf") return PreviewUsage();

    // Settings come from the INI file named by ZRCAD_CONFIG when it is set and not empty,
    // otherwise from a MemorySettingsStore. In both cases the switches are derived before any
    // reader runs.
    if (const char* config = std::getenv("ZRCAD_CONFIG"); config && *config) {
        IniSettingsStore store(config);
        LoadSettings(store);
    } else {
        MemorySettingsStore store;
        LoadSettings(store);
    }
    DeriveRunTimeSwitches(Settings());

    CADPanel panel;
    panel.Resize(width, height);
    std::string result;
    // Only the DG4 reader gets an explicit Clear, and its second argument is true unless
    // --all-pages was given.
    if (ext == ".dg4") {
        panel.Clear();
        result = panel.ReadDG4(file, !allPages);
    } else if (ext == ".zrs") {
        result = panel.ReadZRS(file);
    } else {
        result = panel.ReadDXF(file);
    }
    // Fitting happens after reading, so the JSON and the painted image both use the fitted view.
    panel.AutoScale();
    std::cout << DumpPreviewJson(panel, result);
    std::cout.flush();

    if (!image.empty()) {
        // An existing QT_QPA_PLATFORM is kept; otherwise the offscreen platform lets Qt paint with
        // no display. The QGuiApplication lives only for this block, after the JSON has been
        // flushed.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QGuiApplication app(qtArgc, qtArgv);
        panel.Color = 0xFFFFFF;
        panel.ShowGrid = grid;
        ImageCanvas canvas(width, height);
        panel.Paint(canvas);
        if (!WriteImage(canvas, image)) {
            std::cerr << "zrdg: " << image << ": cannot be written\n";
            return 1;
        }
    }
    // A failed write to stdout turns an otherwise good run into status 1.
    return std::cout ? 0 : 1;
}
