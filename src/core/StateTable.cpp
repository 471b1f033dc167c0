/*
 * Describes the members of ServiceState by name, so that they can be looked up, printed and
 * compared as data. Record tables list the members of each struct, and a compile-time count checks
 * those lists. StateVariables flattens the nested tables once into a list of names, paths, offsets
 * and kinds. The lookup functions search that list, and the readers apply an entry's offset to the
 * raw bytes of whichever state they are given.
 */
#include "core/StateTable.h"

#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <type_traits>

#include "core/ServiceState.h"
#include "platform/Names.h"

namespace velmor {

namespace {

// ---- Counting the members of an aggregate --------------------------------

struct AnyMember {
    template <class T>
    constexpr operator T() const;  // never called: only used in unevaluated checks
};

// Tries to brace-initialise T with one more AnyMember than before, and recurses while that
// compiles. For a struct of three members the fourth attempt fails, with three types in Seen, and
// the result is 3. AnyMember converts to a whole std::array, so an array member counts as one.
template <class T, class... Seen>
constexpr std::size_t MemberCount() {
    if constexpr (requires { T{Seen{}..., AnyMember{}}; }) {
        return MemberCount<T, Seen..., AnyMember>();
    } else {
        return sizeof...(Seen);
    }
}

// ---- Fields of a record ---------------------------------------------------

struct Field;
using Fields = std::vector<Field>;

// One listed member, with its offset measured from the start of its own record and not from
// ServiceState.
struct Field {
    const char* name;
    std::size_t offset;
    std::size_t size;
    StateKind kind;
    std::size_t count;
    const char* group;                      // nullptr: the record's group
    std::function<const Fields&()> record;  // set for a nested record
};

template <class T>
struct RecordTable;  // specialised below for every record: Name, Group, Fields()

// True once a RecordTable specialisation is declared. A nested record's table must therefore come
// before that of the record holding it.
template <class T>
concept IsRecord = requires {
    RecordTable<T>::Fields();
};

template <class T>
struct ArrayInfo {
    static constexpr bool IsArray = false;
};
template <class E, std::size_t N>
struct ArrayInfo<std::array<E, N>> {
    static constexpr bool IsArray = true;
    using Element = E;
    static constexpr std::size_t Count = N;
};

// Chooses how a member is read and printed. Enums count as numbers, and arrays with no case of
// their own, like other structs, fall back to plain bytes.
template <class M>
constexpr StateKind KindOf() {
    if constexpr (std::is_integral_v<M> || std::is_enum_v<M>) {
        return StateKind::Number;
    } else if constexpr (std::is_same_v<M, FarPtr>) {
        return StateKind::FarPtr;
    } else if constexpr (ArrayInfo<M>::IsArray) {
        using E = typename ArrayInfo<M>::Element;
        if constexpr (std::is_same_v<E, char>) return StateKind::Text;
        if constexpr (std::is_same_v<E, FarPtr>) return StateKind::FarPtrs;
        if constexpr (std::is_same_v<E, std::uint16_t>) return StateKind::Words;
        return StateKind::Bytes;
    } else {
        return StateKind::Bytes;
    }
}

template <class R, class M>
Field MakeField(const char* name, M R::*member, const char* group = nullptr) {
    // A pointer to member carries no portable offset, so the offset is taken as the distance
    // between two addresses in a real object. R must be default constructible for this.
    static const R probe{};
    const auto* base = reinterpret_cast<const char*>(&probe);
    const auto* at = reinterpret_cast<const char*>(&(probe.*member));
    Field f{name, static_cast<std::size_t>(at - base), sizeof(M), KindOf<M>(), 1, group, nullptr};
    if constexpr (ArrayInfo<M>::IsArray) f.count = ArrayInfo<M>::Count;
    // The nested table is stored as a function and fetched only when Flatten reaches the field.
    if constexpr (IsRecord<M>)
        f.record = []() -> const Fields& { return RecordTable<M>::Fields(); };
    return f;
}

#define VELMOR_FIELD(member) MakeField(#member, &Record::member)
#define VELMOR_FIELD_IN(member, group) MakeField(#member, &Record::member, group)

// The number of entries in a field list, counted from its text: commas outside
// parentheses and quotes, plus one.
constexpr std::size_t CountEntries(std::string_view text) {
    // An empty text has no entries, but the count below starts at 1.
    if (text.empty()) return 0;
    std::size_t count = 1;
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // Commas between the arguments of one VELMOR_FIELD_IN lie at depth 1 and are not counted,
        // so VELMOR_FIELD(a), VELMOR_FIELD_IN(b, "x") gives 2.
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) ++count;
    }
    return count;
}

// Declares the table of a record and checks that it lists every member.
#define VELMOR_RECORD(Type, groupName, ...)                          \
    template <>                                                      \
    struct RecordTable<Type> {                                       \
        using Record = Type;                                         \
        static constexpr const char* Group = groupName;              \
        static const ::velmor::Fields& Fields() {                    \
            static const ::velmor::Fields list = {__VA_ARGS__};      \
            return list;                                             \
        }                                                            \
    };                                                               \
    static_assert(MemberCount<Type>() == CountEntries(#__VA_ARGS__), \
                  "a member of " #Type " is missing from its list in core/StateRecords.inc")

#include "core/StateRecords.inc"

void Flatten(const Fields& fields, const char* group, std::size_t base, const std::string& prefix,
             std::vector<StateVariable>& out, const char* recordGroup) {
    for (const Field& f : fields) {
        // The nearest group wins: the field's own, then recordGroup, then the one handed down by
        // the caller.
        const char* g = f.group ? f.group : (recordGroup ? recordGroup : group);
        std::string path = prefix;
        if (!path.empty()) path += '.';
        path += f.name;
        if (f.record) {
            // Offsets add up on the way down, so a leaf's offset counts from the start of
            // ServiceState. A field keepScreen inside a record context gets the path
            // context.keepScreen. The record itself makes no entry; only its leaves do.
            Flatten(f.record(), g, base + f.offset, path, out, nullptr);
            continue;
        }
        out.push_back(
            StateVariable{f.name, path, g, base + f.offset, f.size, f.kind, f.count, false});
    }
}

const std::uint8_t* Bytes(const StateVariable& v, const ServiceState& state) {
    return reinterpret_cast<const std::uint8_t*>(&state) + v.offset;
}

// Fills from the right and pads with zeros to a fixed width; digits beyond it are dropped. Value
// 1Fh in 4 digits gives 001F.
std::string Hex(std::uint64_t value, int digits) {
    static const char d[] = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        s[static_cast<std::size_t>(i)] = d[value & 15];
    return s;
}

}  // namespace

const std::vector<StateVariable>& StateVariables() {
    // Built on the first call and not changed afterwards, so pointers to its entries stay valid
    // for the rest of the run.
    static const std::vector<StateVariable> all = [] {
        std::vector<StateVariable> out;
        Flatten(RecordTable<ServiceState>::Fields(), RecordTable<ServiceState>::Group, 0, "", out,
                nullptr);
        // The colour scheme's slots by their element names.
        static const char* const slots[] = {"iconColour",      "desktopColour",    "textColour",
                                            "frameColour",     "menuColour",       "titleColour",
                                            "scrollBarColour", "scrollThumbColour"};
        const StateVariable* scheme = nullptr;
        for (const auto& v : out)
            if (v.name == "colourScheme") scheme = &v;
        if (scheme != nullptr) {
            // This has to be a copy: push_back may move the vector's storage, and scheme would
            // then point to freed memory.
            StateVariable base = *scheme;
            // Slot 1 becomes desktopColour, with path colourScheme[1] and an offset one byte past
            // the array's start. The alias mark keeps ChangedVariables from reporting the same
            // byte twice.
            for (std::size_t i = 0; i < std::size(slots); ++i)
                out.push_back(StateVariable{slots[i], base.path + "[" + std::to_string(i) + "]",
                                            base.group, base.offset + i, 1, StateKind::Number, 1,
                                            true});
        }
        return out;
    }();
    return all;
}

const StateVariable* FindStateVariable(std::string_view name) {
    // Exact matches are tried over the whole list first, so an entry that differs only in case
    // cannot hide a later exact one. Where several records share a member name, the first entry
    // wins and the path tells them apart.
    const auto& all = StateVariables();
    for (const auto& v : all)
        if (v.name == name || v.path == name) return &v;
    for (const auto& v : all)
        if (SameNameIgnoringCase(v.name, name) || SameNameIgnoringCase(v.path, name)) return &v;
    return nullptr;
}

// Numbers and single far pointers have a value; arrays and plain bytes give nullopt.
std::optional<std::uint64_t> StateNumber(const StateVariable& v, const ServiceState& state) {
    const std::uint8_t* p = Bytes(v, state);
    if (v.kind == StateKind::Number && v.size <= 8) {
        std::uint64_t value = 0;
        // The lowest address holds the lowest byte: 34h 12h gives 1234h.
        for (std::size_t i = 0; i < v.size; ++i) value |= std::uint64_t{p[i]} << (8 * i);
        return value;
    }
    if (v.kind == StateKind::FarPtr) {
        FarPtr f;
        std::memcpy(&f, p, sizeof f);
        // The segment goes into the upper word, so A000:0010 becomes A0000010h. This is not the
        // linear address.
        return (std::uint64_t{f.segment} << 16) | f.offset;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> StateBytes(const StateVariable& v, const ServiceState& state) {
    const std::uint8_t* p = Bytes(v, state);
    return std::vector<std::uint8_t>(p, p + v.size);
}

std::string FormatState(const StateVariable& v, const ServiceState& state) {
    const std::uint8_t* p = Bytes(v, state);
    auto farPtr = [](const std::uint8_t* at) {
        FarPtr f;
        std::memcpy(&f, at, sizeof f);
        return Hex(f.segment, 4) + ":" + Hex(f.offset, 4);
    };
    std::string out;
    switch (v.kind) {
        case StateKind::Number:
            // The dereference relies on StateNumber giving a value for kind Number, which it does
            // up to 8 bytes.
            return std::to_string(*StateNumber(v, state));
        case StateKind::FarPtr:
            return farPtr(p);
        case StateKind::FarPtrs:
            for (std::size_t i = 0; i < v.count; ++i) {
                if (i) out += ' ';
                out += farPtr(p + i * sizeof(FarPtr));
            }
            return out;
        case StateKind::Words:
            for (std::size_t i = 0; i < v.count; ++i) {
                if (i) out += ' ';
                // Words are joined low byte first, as in StateNumber.
                out += Hex(p[2 * i] | (p[2 * i + 1] << 8), 4);
                out += 'h';
            }
            return out;
        case StateKind::Text:
            out = "\"";
            // Text ends at its first zero or at the end of the array, so an unterminated array is
            // not overrun.
            for (std::size_t i = 0; i < v.size && p[i] != 0; ++i) {
                char c = static_cast<char>(p[i]);
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            return out + "\"";
        case StateKind::Bytes:
            for (std::size_t i = 0; i < v.size; ++i) {
                if (i) out += ' ';
                out += Hex(p[i], 2);
                out += 'h';
            }
            return out;
    }
    return out;
}

std::vector<const StateVariable*> ChangedVariables(const ServiceState& before,
                                                   const ServiceState& after) {
    std::vector<const StateVariable*> changed;
    // Comparing one variable at a time leaves out the padding between members, which may differ
    // without meaning anything. An array with one changed element is reported once, as a whole,
    // and the result follows the order of the list.
    for (const auto& v : StateVariables())
        if (!v.alias && std::memcmp(Bytes(v, before), Bytes(v, after), v.size) != 0)
            changed.push_back(&v);
    return changed;
}

}  // namespace velmor
