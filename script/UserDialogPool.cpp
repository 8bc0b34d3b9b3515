/*
 * Builds the script dialog's fixed layout once, on first use, and offers two further steps: hiding
 * every pool member, and placing the frame and buttons for a requested client size. The
 * constructor's numbers match what LayOutUserDialog gives for the default client area of 497 ×
 * 275.
 */
#include "script/UserDialogPool.h"

#include "platform/base/Sjis.h"

UserDialogPool::UserDialogPool()
{
    // Labels and edits in two blocks of two columns; check boxes in one column; the images
    // staggered; OK and Cancel at the bottom right.
    for (int n = 0; n < 20; ++n) {
        // For n = 13: block 1, column 0, row 3, so top is 152 + 72 = 224, with the label at left 8
        // and the edit at left 120.
        const int block = n / 10, column = (n % 10) / 5, row = n % 5;
        const int top = (block == 0 ? 24 : 152) + 24 * row;
        PoolControl& label = labels[static_cast<std::size_t>(n)];
        label = {column == 0 ? 8 : 56, top, 36, 13, true, "Label" + std::to_string(n + 1)};
        edits[static_cast<std::size_t>(n)] = {column == 0 ? 120 : 184, top, 50, 21, true, "0"};
    }
    for (int n = 0; n < 10; ++n) {
        PoolCheckBox& box = checkBoxes[static_cast<std::size_t>(n)];
        box.left = 256;
        box.top = 24 + 16 * n;
        box.width = 100;
        box.height = 17;
        box.visible = false;
        box.text = "CheckBox" + std::to_string(n + 1);
        PoolImage& image = images[static_cast<std::size_t>(n)];
        image.left = 376 + 8 * n;
        image.top = 24 + 8 * n;
    }
    bevel = {8, 8, 481, 225, true, {}};
    ok = {312, 243, 75, 25, true, "OK"};
    cancel = {400, 243, 89, 25, true, Utf8ToSjis("キャンセル")};
    caption = Utf8ToSjis(kUserDialogCaption);
}

UserDialogPool& TheUserDialogPool()
{
    // The pool is built on the first call, so its caption is set when a script first asks for the
    // pool.
    static UserDialogPool pool;
    return pool;
}

void HideUserDialogPool(UserDialogPool& pool)
{
    for (auto& c : pool.labels) c.visible = false;
    for (auto& c : pool.edits) c.visible = false;
    for (auto& c : pool.checkBoxes) c.visible = false;
    for (auto& c : pool.images) c.visible = false;
}

void LayOutUserDialog(UserDialogPool& pool, int width, int height, const std::string& sjisCaption)
{
    pool.clientWidth = width;
    pool.clientHeight = height;
    pool.caption = Utf8ToSjis(kUserDialogCaptionPrefix) + sjisCaption;
    // For 497 × 275 this puts OK at 297 and Cancel at 397, both at top 243, with a bevel of 481 ×
    // 225.
    pool.ok.left = width - 200;
    pool.ok.top = height - 32;
    pool.cancel.left = width - 100;
    pool.cancel.top = height - 32;
    pool.bevel.width = width - 16;
    pool.bevel.height = height - 50;
}
