#include "script/engine/ScriptValue.h"

namespace script_engine {

namespace {
const Type* Builtin(TypeKind kind)
{
    static const std::vector<Type> types = [] {
        std::vector<Type> t(static_cast<std::size_t>(TypeKind::None) + 1);
        for (std::size_t k = 0; k < t.size(); ++k) t[k].kind = static_cast<TypeKind>(k);
        return t;
    }();
    return &types[static_cast<std::size_t>(kind)];
}
} // namespace

const Type* IntegerType() { return Builtin(TypeKind::Integer); }
const Type* RealType() { return Builtin(TypeKind::Real); }
const Type* BooleanType() { return Builtin(TypeKind::Boolean); }
const Type* CharType() { return Builtin(TypeKind::Char); }
const Type* StringType() { return Builtin(TypeKind::String); }
const Type* NoType() { return Builtin(TypeKind::None); }

bool SameType(const Type* a, const Type* b)
{
    if (a == b) return true;
    if (a->kind != b->kind) return false;
    if (a->kind == TypeKind::Array) return a->low == b->low && a->high == b->high && SameType(a->element, b->element);
    if (a->kind == TypeKind::Record) {
        if (a->fields.size() != b->fields.size()) return false;
        for (std::size_t k = 0; k < a->fields.size(); ++k)
            if (a->fields[k].key != b->fields[k].key || !SameType(a->fields[k].type, b->fields[k].type)) return false;
        return true;
    }
    return true;
}

void InitValue(Value& v, const Type& t)
{
    switch (t.kind) {
    case TypeKind::Integer: v.i = 0; break;
    case TypeKind::Real: v.r = 0.0; break;
    case TypeKind::Boolean: v.b = false; break;
    case TypeKind::Char: v.c = 0; break;
    case TypeKind::String: v.s.clear(); break;
    case TypeKind::Array: {
        v.items.resize(t.Length());
        for (Value& item : v.items) InitValue(item, *t.element);
        break;
    }
    case TypeKind::Record: {
        v.items.resize(t.fields.size());
        for (std::size_t k = 0; k < t.fields.size(); ++k) InitValue(v.items[k], *t.fields[k].type);
        break;
    }
    case TypeKind::None: break;
    }
}

} // namespace script_engine
