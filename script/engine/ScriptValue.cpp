/*
 * Gives the built-in types one shared table, compares the shapes of types, and gives values their
 * start form and moves them between a Value and the storage a Ref points to. InitValue builds each
 * value in the variant form its type calls for: a Scalar, a string, a ValueList or a PackedList.
 * Load and Store then read and write that storage by the type's kind. Store copies arrays and
 * records member by member through CopyInto, so the Value an array or record lives in keeps its
 * storage and Refs into it stay valid.
 */
#include "script/engine/ScriptValue.h"

#include <algorithm>
#include <cstdint>

namespace script_engine {

namespace {
const Type* BuiltinType(TypeKind kind)
{
    // Built once, on first use, with one entry for each TypeKind up to None, so a kind indexes the
    // table directly. Only Integer, Boolean and Char get bounds; the others keep low 0 and high
    // -1.
    static const std::vector<Type> types = [] {
        std::vector<Type> t(static_cast<std::size_t>(TypeKind::None) + 1);
        for (std::size_t k = 0; k < t.size(); ++k) {
            t[k].kind = static_cast<TypeKind>(k);
            t[k].bytes = sizeof(Value);
        }
        auto bounds = [&t](TypeKind kind, std::int32_t low, std::int32_t high) {
            t[static_cast<std::size_t>(kind)].low = low;
            t[static_cast<std::size_t>(kind)].high = high;
        };
        bounds(TypeKind::Integer, INT32_MIN, INT32_MAX);
        bounds(TypeKind::Boolean, 0, 1);
        bounds(TypeKind::Char, 0, 255);
        return t;
    }();
    return &types[static_cast<std::size_t>(kind)];
}

// Copies a value of an array or record type member by member into the storage of another.
void CopyInto(Value& to, const Value& from, const Type& t)
{
    // std::copy writes over the destination's bytes without resizing them, so the destination must
    // already hold a value of the same type: Length() times PackedSize bytes.
    if (t.kind == TypeKind::Array && t.element->IsPacked()) {
        const PackedList& source = std::get<PackedList>(from.data);
        std::copy(source.begin(), source.end(), to.Packed().begin());
        return;
    }
    // Each member goes through Store with its own type: the element type for arrays, the k-th
    // field's type for records. Nested arrays and records are therefore copied in place, and
    // strings are assigned into the strings already there.
    ValueList& items = to.Items();
    const ValueList& source = std::get<ValueList>(from.data);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Type& member = t.kind == TypeKind::Array ? *t.element : *t.fields[k].type;
        Store(StorageOf(items[k], member), source[k], member);
    }
}
} // namespace

// Each returns a pointer into the one table, so two built-in types of the same kind are the same
// pointer.
const Type* IntegerType() { return BuiltinType(TypeKind::Integer); }
const Type* RealType() { return BuiltinType(TypeKind::Real); }
const Type* BooleanType() { return BuiltinType(TypeKind::Boolean); }
const Type* CharType() { return BuiltinType(TypeKind::Char); }
const Type* StringType() { return BuiltinType(TypeKind::String); }
const Type* NoType() { return BuiltinType(TypeKind::None); }

bool SameType(const Type* a, const Type* b)
{
    if (a == b) return true;
    if (a->kind != b->kind) return false;
    // Whole() is compared by pointer: two separately declared subranges 1..10 of Integer match
    // (both narrow IntegerType(), same bounds), but Integer and 1..10 do not.
    if (a->IsOrdinal()) return a->Whole() == b->Whole() && a->low == b->low && a->high == b->high;
    if (a->kind == TypeKind::Array) return SameType(a->index, b->index) && SameType(a->element, b->element);
    if (a->kind == TypeKind::Record) {
        if (a->fields.size() != b->fields.size()) return false;
        for (std::size_t k = 0; k < a->fields.size(); ++k)
            if (a->fields[k].key != b->fields[k].key || !SameType(a->fields[k].type, b->fields[k].type)) return false;
        return true;
    }
    // Real, String and None match by kind alone.
    return true;
}

std::size_t PackedSize(TypeKind kind)
{
    // An enumeration is packed like an Integer. Example: an array[1..3] of Real takes 3 * 8 = 24
    // bytes.
    switch (kind) {
    case TypeKind::Integer:
    case TypeKind::Enum: return sizeof(std::int32_t);
    case TypeKind::Real: return sizeof(double);
    case TypeKind::Boolean: return sizeof(bool);
    default: return sizeof(unsigned char);
    }
}

void InitValue(Value& v, const Type& t)
{
    switch (t.kind) {
    case TypeKind::String: v.data.emplace<std::string>(); break;
    case TypeKind::Array:
        if (t.element->IsPacked()) {
            // Zero bytes are 0, 0.0, False and #0.
            PackedList& bytes = v.data.emplace<PackedList>(t.Length() * PackedSize(t.element->kind));
            const Type& e = *t.element;
            // All-zero bytes already give each element the ordinal 0, so elements are written only
            // when 0 lies outside the element type. A subrange 5..9 gets 5 written into each
            // element, stepping PackedSize bytes at a time.
            if (!OutsideOrdinal(e, 0)) break;
            for (std::size_t k = 0; k < bytes.size(); k += PackedSize(e.kind)) Ref(bytes.data() + k).SetOrdinal(e.kind, e.low);
        } else {
            // Arrays of strings, arrays or records hold one Value per element, each initialised
            // recursively by the element type.
            ValueList& items = v.data.emplace<ValueList>(t.Length());
            for (Value& item : items) InitValue(item, *t.element);
        }
        break;
    case TypeKind::Record: {
        ValueList& items = v.data.emplace<ValueList>(t.fields.size());
        for (std::size_t k = 0; k < t.fields.size(); ++k) InitValue(items[k], *t.fields[k].type);
        break;
    }
    // Scalars start as a default Scalar and move to the type's low bound only when 0 is outside
    // it; a subrange 1..12 starts at 1.
    default:
        v.data.emplace<Scalar>();
        if (OutsideOrdinal(t, 0)) v.SetOrdinal(t.kind, t.low);
        break;
    }
}

void Load(Value& out, Ref from, const Type& t)
{
    // Scalar kinds are read through the matching accessor and rebuilt in out as that kind. Arrays
    // and records replace out by whole-Value assignment, so unlike Store this does not keep out's
    // storage.
    switch (t.kind) {
    case TypeKind::Integer:
    case TypeKind::Enum: out.SetInteger(from.Int()); break;
    case TypeKind::Real: out.SetReal(from.Real()); break;
    case TypeKind::Boolean: out.SetBoolean(from.Bool()); break;
    case TypeKind::Char: out.SetChar(from.Chr()); break;
    case TypeKind::String: out.SetString(from.Str()); break;
    default: out = from.Whole(); break;
    }
}

void Store(Ref to, const Value& from, const Type& t)
{
    // Writes into the storage already at to. The member types the compiler checked pick the
    // accessor; None has nothing to store.
    switch (t.kind) {
    case TypeKind::Integer:
    case TypeKind::Enum: to.Int() = from.Cell().i; break;
    case TypeKind::Real: to.Real() = from.Cell().r; break;
    case TypeKind::Boolean: to.Bool() = from.Cell().b; break;
    case TypeKind::Char: to.Chr() = from.Cell().c; break;
    case TypeKind::String: to.Str() = from.Text(); break;
    case TypeKind::Array:
    case TypeKind::Record: CopyInto(to.Whole(), from, t); break;
    case TypeKind::None: break;
    }
}

} // namespace script_engine
