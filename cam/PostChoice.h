#pragma once
// What the start dialogs of a wire-cut job (CutOpenChoice) and a milling job (MillOpenChoice)
// share: the post files of the folder POST with the machine's extension, the typed or picked post
// name as the job's post name, the post's material (condition) names offered, and OK's checks of
// the post file and the chosen material. The machine reads its post and adds its own checks.
//
// Texts of the controls are UTF-8.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct CamJobState;

class PostChoice {
public:
    // ---- what the controls show ----
    std::vector<std::string> PostFiles; // the list of the post combo box
    std::string PostText;               // the text of the post combo box
    int MaterialIndex = 0;              // the selected material item

protected:
    // extension: the post files' extension (".cut", ".mil").
    PostChoice(CamJobState& job, const char* extension) : job_(job), extension_(extension) {}

    // Each showing: the post files of POST (names ending in the extension in any case, sorted), no
    // text, empty materials, the first one selected.
    void ShowPosts(std::span<std::string> materials);
    // A name was picked or typed: CutPostName becomes its upper-cased Shift-JIS form (at most 64
    // bytes, cut on a character boundary) and the materials are emptied. The post file to read,
    // or an empty path (with a beep) when no such file is in POST.
    std::filesystem::path TakePostName(std::span<std::string> materials);
    // OK's checks: a post file that does not exist is reported ("ファイルが開けません。", the checks
    // go on); an empty material beeps (false). Else CutCondition is the selected item (true).
    bool TakeMaterial(std::span<const std::string> materials);

    CamJobState& job_;

private:
    // The file the text names in POST: the exact name, else the name without regard to case.
    std::filesystem::path PostPath() const;

    const char* extension_;
};
