#pragma once
// Types and values of the script language. Types are static: the compiler knows the type of every
// expression, so a value carries no tag of its own; the evaluator reads the member of its type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace script_engine {

enum class TypeKind : std::uint8_t { Integer, Real, Boolean, Char, String, Array, Record, None };

struct Type;

struct Field {
    std::string key;  // upper case
    std::string name; // as written
    const Type* type = nullptr;
};

struct Type {
    TypeKind kind = TypeKind::None;
    // Arrays: the bounds of the one index and the element type (a second index is an array of
    // arrays).
    std::int32_t low = 0;
    std::int32_t high = -1;
    const Type* element = nullptr;
    // Records.
    std::vector<Field> fields;
    // Scalar cells in one value of the type (arrays and records count their members).
    std::size_t cells = 1;

    bool IsScalar() const { return kind != TypeKind::Array && kind != TypeKind::Record && kind != TypeKind::None; }
    bool IsOrdinal() const { return kind == TypeKind::Integer || kind == TypeKind::Char || kind == TypeKind::Boolean; }
    std::size_t Length() const { return static_cast<std::size_t>(static_cast<std::int64_t>(high) - low + 1); }
};

// The built-in types.
const Type* IntegerType();
const Type* RealType();
const Type* BooleanType();
const Type* CharType();
const Type* StringType();
const Type* NoType(); // the "result" of a procedure

// Same shape: scalars of one kind, arrays with the same bounds and element, records with the same
// fields in the same order.
bool SameType(const Type* a, const Type* b);

// One variable, parameter, result or array element.
struct Value {
    union {
        std::int32_t i;
        double r;
        bool b;
        unsigned char c;
    };
    std::string s;            // String
    std::vector<Value> items; // Array elements, Record fields

    Value() : r(0.0) {}
};

// Gives v the start value of type t: 0, 0.0, False, #0, '' and arrays and records of them.
void InitValue(Value& v, const Type& t);

} // namespace script_engine
