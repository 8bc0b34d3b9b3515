#pragma once
// Error codes of the script engine and their texts. Compile errors are small positive codes and
// are reported at the token where the compiler found the fault; run errors are large negative
// codes reported at the operator, index, call or statement that failed.
#include <string>
#include <string_view>

namespace ScriptErrorCode {
// Compile errors.
constexpr int UsesRefused = 1;        // a unit named by `uses` was refused
constexpr int UnknownIdentifier = 3;  // with the identifier as the error's text
constexpr int SemicolonExpected = 5;
constexpr int BeginExpected = 6;
constexpr int DuplicateIdentifier = 7;
constexpr int UnexpectedEnd = 8;
constexpr int ColonExpected = 9;
constexpr int SyntaxError = 10;
constexpr int BadString = 11;
constexpr int StatementError = 12;
constexpr int BadAssignment = 13;
constexpr int TypeMismatch = 14;
constexpr int BadOperator = 15;
constexpr int BracketOpen = 16;
constexpr int TooManyClosing = 17;
constexpr int AssignToConstant = 18;
constexpr int CommaExpected = 19;
constexpr int ThenExpected = 20;
constexpr int BadParameter = 22;
constexpr int ToExpected = 23;
constexpr int DoExpected = 24;
constexpr int OfExpected = 25;
constexpr int EndExpected = 26;
constexpr int IntegerExpected = 31;
constexpr int CloseParenExpected = 32;
constexpr int UntilExpected = 33;
constexpr int BadForward = 37;
constexpr int BadComment = 42;
constexpr int BadCharacter = 43;
constexpr int ExceptExpected = 44;
constexpr int StringExpected = 45;
// The stop code that the run-line callback and the waiting functions use.
constexpr int UserStop = 255;
// Run errors.
constexpr int UnitNotFound = -32768;
constexpr int OutOfRange = -32766;
constexpr int DivisionByZero = -32765;
constexpr int NotSupported = -32764;
constexpr int Failure = -32759;       // with its own text
constexpr int OutOfMemory = -32758;
} // namespace ScriptErrorCode

// The text shown for an error code (Shift-JIS). param is the identifier of code 3 and the whole
// text of code -32759; other codes have a fixed text and a code without one gives "".
std::string ErrorToString(int code, std::string_view param);
