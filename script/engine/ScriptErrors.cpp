/*
 * Maps script engine error codes to the text shown for them, converted from UTF-8 to Shift-JIS. A
 * fixed table pairs codes with UTF-8 texts. ErrorToString first handles the two codes that carry a
 * parameter, then scans the table. Any code it does not list yields an empty string.
 */
#include "script/engine/ScriptErrors.h"

#include "platform/base/Sjis.h"

namespace {
struct ErrorText {
    int code;
    const char* text; // UTF-8
};

// The table is scanned front to back and the first matching code wins. Codes 3 and -32759 do not
// appear here, because ErrorToString answers them before the scan.
constexpr ErrorText kTexts[] = {
    {0, "正常終了"},
    {1, "読込不可プロパティ"},
    {2, "書込不可プロパティ"},
    {4, "未定義の識別子"},
    {5, "; が必要です"},
    {6, "Begin が必要です"},
    {7, "識別子の重複"},
    {8, "予期せぬファイルの終り"},
    {9, ": が必要です"},
    {10, "シンタックスエラー"},
    {11, "不正な文字列"},
    {12, "ステートメントにおけるエラー"},
    {13, "割り当方が不正です"},
    {14, "タイプが違います"},
    {15, "演算子が不正です"},
    {16, "括弧が開いています"},
    {17, "括弧が閉じ過ぎています"},
    {18, "定数には代入できません"},
    {19, ", が必要です"},
    {20, "then が必要です"},
    {21, "スコープが範囲外です"},
    {22, "パラメータが不正です"},
    {23, "to が必要です"},
    {24, "do が必要です"},
    {25, "of が必要です"},
    {26, "end が必要です"},
    {27, "Begin..End が開いています"},
    {28, "Begin..End が閉じ過ぎています"},
    {29, "定数の宣言が必要です"},
    {30, "is が必要です"},
    {31, "Integer が必要です"},
    {32, ") が必要です"},
    {33, "until が必要です"},
    {34, "宣言されていないクラスです"},
    {35, "クラスの種類が違います"},
    {36, "override が不可能です"},
    {37, "フォワード宣言が不正です"},
    {38, "コンストラクタが必要です"},
    {39, "継承元が宣言されていません"},
    {40, "アクセス不可能なプロパティです"},
    {41, "オブジェクトが必要です"},
    {42, "不正なコメント"},
    {43, "不正な文字"},
    {44, "except が必要です"},
    {45, "文字列が必要です"},
    {-32768, "ユニットは見つけられません"},
    {-32767, "クラスの初期化が必要です"},
    {-32766, "範囲外です"},
    {-32765, "零での除算が発生します"},
    {-32764, "コマンドはサポートされません"},
    {-32762, "既に解放されたクラスです"},
    {-32761, "クラスへの割り当てが出来ません"},
    {-32760, "variantがnilです"},
    {-32758, "メモリー不足"},
};
} // namespace

std::string ErrorToString(int code, std::string_view param)
{
    // Only the fixed prefix is converted. The identifier in param is appended exactly as given.
    if (code == ScriptErrorCode::UnknownIdentifier)
        return param.empty() ? Utf8ToSjis("未定義の識別子") : Utf8ToSjis("未定義の識別子: ") + std::string(param);
    // Failure has no fixed text, so param is returned unchanged and unconverted.
    if (code == ScriptErrorCode::Failure) return std::string(param);
    for (const ErrorText& t : kTexts)
        if (t.code == code) return Utf8ToSjis(t.text);
    return {};
}
