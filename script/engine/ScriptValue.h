#pragma once
// Types and values of the script language. Types are static: the compiler knows the type of every
// expression, so the evaluator reads a value in the form its type gives it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace script_engine {

// The five kinds of a fixed size come first. An enumeration's values are stored as Integers.
enum class TypeKind : std::uint8_t { Integer, Real, Boolean, Char, Enum, String, Array, Record, None };

struct Type;

struct Field {
    std::string key;  // upper case
    std::string name; // as written
    const Type* type = nullptr;
};

struct Type {
    TypeKind kind = TypeKind::None;
    // Ordinal types (Integer, Boolean, Char, an enumeration and the subranges of each): the lowest
    // and the highest ordinal value, and the whole type whose values they are (Integer, Boolean,
    // Char or the enumeration; none for those themselves). Arrays: the bounds of the one index, its
    // ordinal type and the element type (a second index is an array of arrays).
    std::int32_t low = 0;
    std::int32_t high = -1;
    const Type* base = nullptr;
    const Type* index = nullptr;
    const Type* element = nullptr;
    // Records.
    std::vector<Field> fields;
    // Bytes one variable of the type takes (the text of a string not counted).
    std::size_t bytes = 0;

    bool IsScalar() const { return kind != TypeKind::Array && kind != TypeKind::Record && kind != TypeKind::None; }
    bool IsOrdinal() const
    {
        return kind == TypeKind::Integer || kind == TypeKind::Char || kind == TypeKind::Boolean || kind == TypeKind::Enum;
    }
    // The whole ordinal type a subrange narrows; the type itself for any other.
    const Type* Whole() const { return base != nullptr ? base : this; }
    // Integer, Real, Boolean, Char and enumerations: a fixed number of bytes, stored side by side
    // in arrays.
    bool IsPacked() const { return kind <= TypeKind::Enum; }
    std::size_t Length() const { return static_cast<std::size_t>(static_cast<std::int64_t>(high) - low + 1); }
};

// The built-in types.
const Type* IntegerType();
const Type* RealType();
const Type* BooleanType();
const Type* CharType();
const Type* StringType();
const Type* NoType(); // the "result" of a procedure

// Same shape: ordinal types of one whole type with the same bounds, the other scalars by kind,
// arrays with the same index and element types, records with the same fields in the same order.
bool SameType(const Type* a, const Type* b);

// Bytes of one Integer, Real, Boolean, Char or enumeration value in an array.
std::size_t PackedSize(TypeKind kind);

// An Integer, Real, Boolean or Char (an enumeration's value is an Integer): the member of its type.
union Scalar {
    double r = 0.0;
    std::int32_t i;
    bool b;
    unsigned char c;
};

struct Value;
// The fields of a record; the elements of an array of strings, arrays or records.
using ValueList = std::vector<Value>;
// The elements of an array of Integer, Real, Boolean or Char, side by side (PackedSize bytes each).
using PackedList = std::vector<std::byte>;

// One variable, parameter, result, field or element, in the form of its type: a scalar, a
// string, a list of values or packed scalars. The storage inside a value of an array or record
// type never moves while the value lives: an assignment copies into it.
struct Value {
    std::variant<Scalar, std::string, ValueList, PackedList> data;

    // The form the value's type gives it (the compiler has checked the types).
    Scalar& Cell() { return *std::get_if<Scalar>(&data); }
    const Scalar& Cell() const { return *std::get_if<Scalar>(&data); }
    std::string& Text() { return *std::get_if<std::string>(&data); }
    const std::string& Text() const { return *std::get_if<std::string>(&data); }
    ValueList& Items() { return *std::get_if<ValueList>(&data); }
    PackedList& Packed() { return *std::get_if<PackedList>(&data); }

    void SetInteger(std::int32_t v) { data.emplace<Scalar>().i = v; }
    void SetReal(double v) { data.emplace<Scalar>().r = v; }
    void SetBoolean(bool v) { data.emplace<Scalar>().b = v; }
    void SetChar(unsigned char v) { data.emplace<Scalar>().c = v; }
    void SetString(std::string v) { data = std::move(v); }
    // The ordinal value of a value of an ordinal kind, and such a value set from one.
    std::int32_t Ordinal(TypeKind kind) const
    {
        if (kind == TypeKind::Char) return Cell().c;
        if (kind == TypeKind::Boolean) return Cell().b ? 1 : 0;
        return Cell().i;
    }
    void SetOrdinal(TypeKind kind, std::int32_t v)
    {
        if (kind == TypeKind::Char)
            SetChar(static_cast<unsigned char>(v));
        else if (kind == TypeKind::Boolean)
            SetBoolean(v != 0);
        else
            SetInteger(v);
    }
};

// Where a value lives: a scalar's bytes (in a Value or in a packed array), a string, or the whole
// Value of an array or record. The compiler's type of the expression says which accessor to use.
class Ref {
public:
    Ref() = default;
    explicit Ref(void* p) : p_(p) {}
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref&) const = default;

    std::int32_t& Int() const { return *static_cast<std::int32_t*>(p_); }
    double& Real() const { return *static_cast<double*>(p_); }
    bool& Bool() const { return *static_cast<bool*>(p_); }
    unsigned char& Chr() const { return *static_cast<unsigned char*>(p_); }
    std::string& Str() const { return *static_cast<std::string*>(p_); }
    Value& Whole() const { return *static_cast<Value*>(p_); }

    // The ordinal value of a scalar of an ordinal kind, and such a scalar set from one.
    std::int32_t Ordinal(TypeKind kind) const
    {
        if (kind == TypeKind::Char) return Chr();
        if (kind == TypeKind::Boolean) return Bool() ? 1 : 0;
        return Int();
    }
    void SetOrdinal(TypeKind kind, std::int32_t v) const
    {
        if (kind == TypeKind::Char)
            Chr() = static_cast<unsigned char>(v);
        else if (kind == TypeKind::Boolean)
            Bool() = v != 0;
        else
            Int() = v;
    }

private:
    void* p_ = nullptr;
};

// Whether t is an ordinal type that leaves out the ordinal value v.
inline bool OutsideOrdinal(const Type& t, std::int32_t v) { return t.IsOrdinal() && (v < t.low || v > t.high); }

// Gives v the start value of type t: 0, 0.0, False, #0, '' and arrays and records of them; an
// ordinal type that leaves 0 out starts at its lowest value.
void InitValue(Value& v, const Type& t);

// The storage of a value v of type t.
inline Ref StorageOf(Value& v, const Type& t)
{
    if (t.IsPacked()) return Ref(&v.Cell());
    if (t.kind == TypeKind::String) return Ref(&v.Text());
    return Ref(&v);
}

// out := the value of type t at from.
void Load(Value& out, Ref from, const Type& t);
// The value of type t at to := from, copied into the storage that is there: what refers into it
// stays valid.
void Store(Ref to, const Value& from, const Type& t);

} // namespace script_engine
