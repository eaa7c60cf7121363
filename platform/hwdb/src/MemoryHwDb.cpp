/*
 * Keeps a hardware design in memory: instances with their types, parameters, peripherals,
 * connected processors and address ranges. The public methods are thin; the work is done by the
 * Store behind them, where an instance is an arena record known by its position, the number shared
 * by the name index, the type lists and the processor list. Nothing is removed, so positions,
 * record addresses and kept texts hold until the database is destroyed. References may name
 * instances that are added later: ResolveReferences binds them once the design is filled, and
 * lookups before that fall back to the name.
 */
#include <RykHwDb/FlatHashIndex.h>
#include <RykHwDb/LetterCase.h>
#include <RykHwDb/MemoryHwDb.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory_resource>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ChainedLists.h"

namespace RykHwDb {

namespace {

using detail::ChainedLists;

// Means "no number" for words, types and kinds. NextPlace refuses to hand this value out, so it
// cannot clash with a real place.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Makes an owned copy, so what the Get methods return does not depend on the life of the database.
Port::StringBase Text(std::string_view text) {
    Port::StringBase copy;
    copy.Append(text.data(), static_cast<unsigned>(text.size()));
    return copy;
}

// A count that serves as a 32-bit place in a store.
std::uint32_t NextPlace(std::size_t count) {
    // Refuses before the cast could wrap: the highest place given out is 0xFFFFFFFE.
    if (count >= kNone) throw std::length_error("too many entries in the design");
    return static_cast<std::uint32_t>(count);
}

// Memory for the life of the database, handed out from large blocks: texts
// (each followed by a NUL) and records that need no destructor.
class Arena {
public:
    void* Allocate(std::size_t size, std::size_t alignment) { return memory_.allocate(size, alignment); }

    // Copies `text` to `at`, followed by a NUL.
    static std::string_view CopyText(char* at, std::string_view text) {
        // An empty view may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        at[text.size()] = '\0';
        return {at, text.size()};
    }

    std::string_view Keep(std::string_view text) {
        return CopyText(static_cast<char*>(Allocate(text.size() + 1, 1)), text);
    }

    // A new T, with `text` kept right behind it (where a lookup of the record
    // finds it in the same cache line).
    template <typename T>
    std::pair<T*, std::string_view> NewWithText(std::string_view text) {
        // One block holds the record, the text and its NUL. The characters need no alignment, so
        // they can start right at record + 1.
        void* memory = Allocate(sizeof(T) + text.size() + 1, alignof(T));
        T* record = new (memory) T();
        return {record, CopyText(reinterpret_cast<char*>(record + 1), text)};
    }

private:
    // Frees nothing until it is destroyed, and it runs no destructors of the records placed in it.
    // That is why pointers and views into the arena stay good while the store lives.
    std::pmr::monotonic_buffer_resource memory_;
};

// Texts that many instances share (IP types, kinds, parameter names), kept
// once and named by a number; texts that `Equal` finds equal share one.
template <typename Hash = HashTextFn, typename Equal = std::equal_to<std::string_view>>
class Vocabulary {
public:
    // Only a reference is kept, so the arena has to outlive the vocabulary.
    explicit Vocabulary(Arena& pool) : pool_(pool) {}

    // Returns the number of an equal text or stores a new one. The first spelling is the one kept:
    // where Equal ignores case, "Baud" and then "BAUD" get the same number, and Word gives "Baud"
    // for it.
    std::uint32_t Intern(std::string_view text) {
        const auto found = ids_.find(text);
        if (found != ids_.end()) return found->second;
        const std::uint32_t id = NextPlace(words_.size());
        words_.push_back(pool_.Keep(text));
        // The key is the view of the arena copy, because the caller's `text` may be gone after
        // this call. Growth of words_ moves the views but not the characters they point to.
        ids_.emplace(words_.back(), id);
        return id;
    }

    // The number of a text, or kNone.
    std::uint32_t Find(std::string_view text) const {
        const auto found = ids_.find(text);
        return found != ids_.end() ? found->second : kNone;
    }

    // `id` must come from Intern or a successful Find; kNone would index far past the end.
    std::string_view Word(std::uint32_t id) const { return words_[id]; }

private:
    Arena& pool_;
    std::vector<std::string_view> words_;
    std::unordered_map<std::string_view, std::uint32_t, Hash, Equal> ids_;
};

struct Instance;
struct Parameter;

// A name in an instance's list, with the instance it names once that is known.
struct Reference {
    std::string_view name;
    // Can be a plain pointer because instance records stay where the arena put them. Null means
    // not looked up yet, or not found so far.
    const Instance* target = nullptr;
};

// Kept in the arena with its name right behind it, so that a lookup by name
// touches one place.
struct Instance {
    // A record must be made by Arena::NewWithText and used by pointer or reference. A copy would
    // leave the name behind, since Name() reads the bytes that follow this very object.
    std::uint32_t nameLength = 0;
    // The index of this record in Store::instances, fixed when it is created.
    std::uint32_t position = 0;
    // Holds kNone only inside Create, until SetType gives it the first type; later readers rely on
    // a valid word here.
    std::uint32_t type = kNone;  // a word
    // Doubles as the test for a processor: kNone means that no kind was ever set.
    std::uint32_t kind = kNone;  // a word; processors only
    ChainedLists<Reference>::List peripherals;
    ChainedLists<Reference>::List connectedProcessors;
    ChainedLists<boost::shared_ptr<AddrRange>>::List addressRanges;
    // Its parameters, the last added first; many are also in the store's index.
    Parameter* parameters = nullptr;
    // Decides where FindParameter searches, so it has to grow in step with the chain and the
    // index, as AddParameter does.
    std::uint32_t parameterCount = 0;

    std::string_view Name() const { return {reinterpret_cast<const char*>(this + 1), nameLength}; }
};

// Names are indexed by their hash without regard to letter case, so that one
// index answers both the exact lookup and the one that ignores case.
std::size_t NameHash(std::string_view name) { return HashIgnoringCase(name); }

// What an index of pointers found: the pointer, or null.
template <typename T>
T* Found(T* const* found) {
    return found != nullptr ? *found : nullptr;
}

// One parameter value of one instance, with the text of the value stored behind the record. The
// name is just a number of Store::parameterNames.
struct Parameter {
    // The owner's position. The shared index needs it, because many instances can have a parameter
    // with the same name number.
    std::uint32_t instance = 0;
    std::uint32_t name = kNone;  // a parameter name's number
    std::string_view value;
    Parameter* next = nullptr;  // the instance's parameter added before
};

// An instance's parameters are looked through while they are few, which
// keeps a lookup near the instance; past that they are also indexed.
constexpr std::uint32_t kParametersLookedThrough = 8;

// Packs both numbers into one 64-bit key, so name 2 of instance 5 starts as 0x200000005, then
// multiplies and folds high bits down. Different pairs may still collide, so a lookup also
// compares both numbers.
std::size_t HashParameter(std::uint32_t instance, std::uint32_t name) {
    const std::uint64_t mixed = ((std::uint64_t{name} << 32) | instance) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
}

// Positions in rising order.
void InsertPosition(std::vector<std::uint32_t>& positions, std::uint32_t position) {
    if (positions.empty() || positions.back() < position) {
        positions.push_back(position);  // an instance added last, as a design is loaded
        return;
    }
    positions.insert(std::upper_bound(positions.begin(), positions.end(), position), position);
}

// Needs the rising order for its binary search. Erasing 4 from {1, 4, 9} leaves {1, 9}; a position
// that is not there changes nothing.
void ErasePosition(std::vector<std::uint32_t>& positions, std::uint32_t position) {
    const auto found = std::lower_bound(positions.begin(), positions.end(), position);
    if (found != positions.end() && *found == position) positions.erase(found);
}

}  // namespace

struct MemoryHwDb::Store {
    // Parameter names are numbered without regard to letter case, so that a
    // parameter is found by two numbers.
    Arena arena;
    // Exact texts, so "AXI" and "axi" are two words. Types and kinds share this one numbering. The
    // arena must be declared above both vocabularies, as they hold references to it.
    Vocabulary<> words{arena};
    Vocabulary<HashIgnoringCaseFn, EqualIgnoringCaseFn> parameterNames{arena};
    // The type given to an instance that Touch has to create. It is interned while the store is
    // constructed, so `words` must be declared before it.
    const std::uint32_t noType = words.Intern("");
    std::vector<Instance*> instances;     // in the order added
    FlatHashIndex<std::uint32_t> byName;  // places in `instances`
    // Holds parameters only of instances that have more than kParametersLookedThrough; the others
    // are found through their chain.
    FlatHashIndex<Parameter*> parameterIndex;
    // Backs the peripheral and the connected processor lists of all instances; an instance holds
    // just its List handles.
    ChainedLists<Reference> references;
    ChainedLists<boost::shared_ptr<AddrRange>> ranges;
    // The instances of each IP type, letter case ignored, and the processors.
    std::unordered_map<std::string_view, std::vector<std::uint32_t>, HashIgnoringCaseFn, EqualIgnoringCaseFn>
        byType;
    // Spares hashing the type text again. Words that differ only in case point to the same list.
    // The pointers survive growth of byType, since an unordered_map does not move its elements
    // when it rehashes.
    std::vector<std::vector<std::uint32_t>*> typeLists;  // by word: its list in byType
    std::vector<std::uint32_t> processors;

    // Exact match. Names that differ only in case have the same hash, so the comparison tells
    // "uart0" from "UART0".
    Instance* Find(std::string_view name) const {
        return FindBy(name, [name](std::string_view stored) { return stored == name; });
    }
    Instance* FindIgnoringCase(std::string_view name) const {
        return FindBy(name, [name](std::string_view stored) { return EqualIgnoringCase(stored, name); });
    }
    // The hash picks the candidates and `same` decides, which lets one index serve both kinds of
    // lookup. The index stores positions, so each candidate's name is read through `instances`.
    template <typename Same>
    Instance* FindBy(std::string_view name, Same same) const {
        const std::uint32_t* found = byName.Find(
            NameHash(name), [&](std::uint32_t position) { return same(instances[position]->Name()); });
        return found != nullptr ? instances[*found] : nullptr;
    }

    // Finds or creates, which lets the setters that take names be called in any order: a parameter
    // may come before the AddInstance of its owner.
    Instance& Touch(std::string_view name) {
        if (Instance* found = Find(name)) return *found;
        return Create(name, noType);
    }

    // A new instance, added last.
    Instance& Create(std::string_view name, std::uint32_t type) {
        const std::uint32_t position = NextPlace(instances.size());
        const auto [added, kept] = arena.NewWithText<Instance>(name);
        instances.push_back(added);
        Instance& instance = *added;
        instance.nameLength = static_cast<std::uint32_t>(kept.size());
        instance.position = position;
        // Follows the push_back because a lookup that meets this position reads
        // instances[position].
        byName.Insert(position, NameHash(kept));
        SetType(instance, type);
        return instance;
    }

    // The instances of a type, found by its word.
    std::vector<std::uint32_t>& OfType(std::uint32_t type) {
        if (type >= typeLists.size()) typeLists.resize(type + 1, nullptr);
        std::vector<std::uint32_t>*& list = typeLists[type];
        // `list` is a reference to the slot, so this also fills the cache. The map key is a word
        // kept in the arena and so lives as long as the map entry.
        if (list == nullptr) list = &byType[words.Word(type)];
        return *list;
    }

    void SetType(Instance& instance, std::uint32_t type) {
        // The instance changes lists only if the type differs by more than case. Going from "uart"
        // to "UART" leaves the lists alone, while the word below is still replaced. kNone is
        // tested first because Word cannot take it.
        if (instance.type == kNone || !EqualIgnoringCase(words.Word(instance.type), words.Word(type))) {
            if (instance.type != kNone) ErasePosition(OfType(instance.type), instance.position);
            InsertPosition(OfType(type), instance.position);
        }
        instance.type = type;
    }

    void SetKind(Instance& instance, std::uint32_t kind) {
        // Enters the processor list with the first kind only; a later kind replaces the word and
        // adds no second entry.
        if (instance.kind == kNone) InsertPosition(processors, instance.position);
        instance.kind = kind;
    }

    // A name for a list: the instance's own text when there is one.
    Reference Listed(std::string_view name) {
        const Instance* target = Find(name);
        return {target != nullptr ? target->Name() : arena.Keep(name), target};
    }

    // The instance a reference names, or null.
    const Instance* Target(const Reference& reference) const {
        // The fallback makes instances added after the reference visible even without
        // ResolveReferences. This method is const, so the result is not stored and the next call
        // searches again.
        return reference.target != nullptr ? reference.target : Find(reference.name);
    }

    // With up to eight parameters it walks the chain; from the ninth on it asks the index, which
    // by then holds all of the instance's parameters.
    Parameter* FindParameter(const Instance& instance, std::uint32_t name) const {
        if (instance.parameterCount > kParametersLookedThrough)
            return Found(parameterIndex.Find(HashParameter(instance.position, name), [&](const Parameter* p) {
                return p->instance == instance.position && p->name == name;
            }));
        for (Parameter* parameter = instance.parameters; parameter != nullptr; parameter = parameter->next) {
            if (parameter->name == name) return parameter;
        }
        return nullptr;
    }
    const Parameter* FindParameter(const Instance& instance, std::string_view name) const {
        // Uses Find and not Intern, so asking for unknown names does not grow the vocabulary. A
        // name without a number belongs to no instance.
        const std::uint32_t number = parameterNames.Find(name);
        return number != kNone ? FindParameter(instance, number) : nullptr;
    }

    // A new parameter, unless the instance has one of that name in any letter
    // case: then that one, and false.
    std::pair<Parameter*, bool> AddParameter(Instance& instance, std::string_view name,
                                             std::string_view value) {
        const std::uint32_t number = parameterNames.Intern(name);
        // The existing value is left as it is. SetParameter then overwrites it, while
        // AddNewParameter reports the clash.
        if (Parameter* existing = FindParameter(instance, number)) return {existing, false};
        const auto [added, kept] = arena.NewWithText<Parameter>(value);
        added->instance = instance.position;
        added->name = number;
        added->value = kept;
        // Linked in front before the count is tested, because the step to the index below walks
        // the chain and must meet the new record too.
        added->next = instance.parameters;
        instance.parameters = added;
        // The ninth parameter moves the instance to the index: all nine are inserted at once. From
        // the tenth on, just the new one is. Leaving out the first eight would hide them, as
        // FindParameter no longer walks the chain.
        if (++instance.parameterCount == kParametersLookedThrough + 1) {
            for (Parameter* parameter = added; parameter != nullptr; parameter = parameter->next)
                parameterIndex.Insert(parameter, HashParameter(parameter->instance, parameter->name));
        } else if (instance.parameterCount > kParametersLookedThrough) {
            parameterIndex.Insert(added, HashParameter(added->instance, added->name));
        }
        return {added, true};
    }

    std::vector<Port::StringBase> NamesAt(const std::vector<std::uint32_t>& positions) const {
        std::vector<Port::StringBase> found;
        found.reserve(positions.size());
        for (const std::uint32_t position : positions) found.push_back(Text(instances[position]->Name()));
        return found;
    }

    // The visitor returns false to stop. The callback has no way to end ForEach, so `going` makes
    // the remaining calls do nothing.
    void VisitPeripherals(const Instance& processor, const PeripheralVisitor& visit) const {
        bool going = true;
        references.ForEach(processor.peripherals, [&](const Reference& reference) {
            if (!going) return;
            const Instance* peripheral = Target(reference);
            // A name without an instance is still visited, with an empty type.
            going = visit(reference.name,
                          peripheral != nullptr ? words.Word(peripheral->type) : std::string_view());
        });
    }

    // A processor lent from the store; one that names no instance has no peripherals.
    class Lent final : public HwDb::LentProcessor {
    public:
        // Holds a pointer to the store and a view of the name, so it must not outlive the
        // database. The name is passed separately because `instance` may be null.
        Lent(const Store& store, std::string_view name, const Instance* instance)
            : store_(&store), name_(name), instance_(instance) {}
        std::string_view Name() const override { return name_; }
        void VisitPeripherals(const PeripheralVisitor& visit) const override {
            if (instance_ != nullptr) store_->VisitPeripherals(*instance_, visit);
        }

    private:
        const Store* store_;
        std::string_view name_;
        const Instance* instance_;
    };

    std::vector<Port::StringBase> Texts(const ChainedLists<Reference>::List& list) const {
        std::vector<Port::StringBase> found;
        references.ForEach(list,
                           [&found](const Reference& reference) { found.push_back(Text(reference.name)); });
        return found;
    }
};

MemoryHwDb::MemoryHwDb() : store_(std::make_unique<Store>()) {}

// Defined here, where Store is complete, as the unique_ptr needs that to delete it.
MemoryHwDb::~MemoryHwDb() = default;

// An instance that already has exactly this name keeps its position, parameters and lists, and
// gets the new type.
MemoryHwDb& MemoryHwDb::AddInstance(const Port::StringBase& name, const Port::StringBase& ipType) {
    Store& store = *store_;
    store.SetType(store.Touch(name.GetView()), store.words.Intern(ipType.GetView()));
    return *this;
}

MemoryHwDb& MemoryHwDb::SetProcessorKind(const Port::StringBase& name, const Port::StringBase& kind) {
    Store& store = *store_;
    // Asked before Touch, which would create the instance and make the answer useless.
    const bool isNew = !HasInstance(name);
    Instance& instance = store.Touch(name.GetView());
    store.SetKind(instance, store.words.Intern(kind.GetView()));
    // An instance first met here takes its kind as its type as well; one that existed keeps its
    // type. The number can be reused because kinds and types are words of the same vocabulary.
    if (isNew) store.SetType(instance, instance.kind);
    return *this;
}

// The owner is matched by exact name, the parameter in any letter case.
MemoryHwDb& MemoryHwDb::SetParameter(const Port::StringBase& instance, const Port::StringBase& parameter,
                                     const Port::StringBase& value) {
    Store& store = *store_;
    Instance& owner = store.Touch(instance.GetView());
    const auto [found, isNew] = store.AddParameter(owner, parameter.GetView(), value.GetView());
    // The record stays in place, so the chain and the index need no update. The old text keeps its
    // arena space until the database is destroyed.
    if (!isNew) found->value = store.arena.Keep(value.GetView());
    return *this;
}

// Creates the processor if needed, but not the peripheral. Repeats are not filtered, so a
// peripheral added twice is listed twice.
MemoryHwDb& MemoryHwDb::AddPeripheral(const Port::StringBase& processor, const Port::StringBase& peripheral) {
    Store& store = *store_;
    const Reference listed = store.Listed(peripheral.GetView());
    store.references.Append(store.Touch(processor.GetView()).peripherals, listed);
    return *this;
}

MemoryHwDb& MemoryHwDb::AddConnectedProcessor(const Port::StringBase& instance,
                                              const Port::StringBase& processor) {
    Store& store = *store_;
    const Reference listed = store.Listed(processor.GetView());
    store.references.Append(store.Touch(instance.GetView()).connectedProcessors, listed);
    return *this;
}

// The owner is kept as a name inside the range and has no stored target; ResolveReferences checks
// it by lookup.
MemoryHwDb& MemoryHwDb::AddAddressRange(const Port::StringBase& processor, unsigned base, unsigned high,
                                        const Port::StringBase& owner) {
    Store& store = *store_;
    store.ranges.Append(store.Touch(processor.GetView()).addressRanges,
                        boost::make_shared<AddrRange>(base, high, owner));
    return *this;
}

// Unlike AddInstance, it refuses a name that exists in any letter case and leaves that instance
// untouched. With "uart0" at position 3, adding "UART0" gives false and sets `position` to 3. On
// success `position` is the new one, for use with the ...At methods. An empty `kind` adds an
// instance that is not a processor.
bool MemoryHwDb::AddNewInstance(std::string_view name, std::string_view ipType, std::string_view kind,
                                std::size_t& position) {
    Store& store = *store_;
    if (const Instance* found = store.FindIgnoringCase(name)) {
        position = found->position;
        return false;
    }
    Instance& instance = store.Create(name, store.words.Intern(ipType));
    if (!kind.empty()) store.SetKind(instance, store.words.Intern(kind));
    position = instance.position;
    return true;
}

// True if added; false leaves the value already stored. As in the other ...At methods, at() throws
// std::out_of_range for a position that does not exist.
bool MemoryHwDb::AddNewParameter(std::size_t position, std::string_view parameter, std::string_view value) {
    Store& store = *store_;
    return store.AddParameter(*store.instances.at(position), parameter, value).second;
}

// Goes straight to the record by position, which saves the lookup of the processor's name that
// AddPeripheral makes.
void MemoryHwDb::AddPeripheralAt(std::size_t position, std::string_view peripheral) {
    Store& store = *store_;
    store.references.Append(store.instances.at(position)->peripherals, store.Listed(peripheral));
}

void MemoryHwDb::AddConnectedProcessorAt(std::size_t position, std::string_view processor) {
    Store& store = *store_;
    store.references.Append(store.instances.at(position)->connectedProcessors, store.Listed(processor));
}

void MemoryHwDb::AddAddressRangeAt(std::size_t position, unsigned base, unsigned high,
                                   std::string_view owner) {
    Store& store = *store_;
    store.ranges.Append(store.instances.at(position)->addressRanges,
                        boost::make_shared<AddrRange>(base, high, Text(owner)));
}

// The view points into the arena and holds for the life of the database.
std::string_view MemoryHwDb::InstanceNameAt(std::size_t position) const {
    return store_->instances.at(position)->Name();
}

bool MemoryHwDb::HasInstance(const Port::StringBase& name) const {
    return store_->Find(name.GetView()) != nullptr;
}

// On false, `position` and `storedName` are left unchanged. Otherwise `storedName` has the
// spelling of the stored instance, which may differ from `name`.
bool MemoryHwDb::FindInstanceIgnoringCase(const Port::StringBase& name, std::size_t& position,
                                          Port::StringBase& storedName) const {
    const Instance* found = store_->FindIgnoringCase(name.GetView());
    if (found == nullptr) return false;
    position = found->position;
    storedName = Text(found->Name());
    return true;
}

bool MemoryHwDb::HasParameter(const Port::StringBase& instance, const Port::StringBase& parameter) const {
    const Instance* owner = store_->Find(instance.GetView());
    return owner != nullptr && store_->FindParameter(*owner, parameter.GetView()) != nullptr;
}

// Returns true when something is broken; on false `firstBroken` is not written. "First" follows
// the order in which instances were added and, within one, peripherals, then connected processors,
// then range owners. The walk goes on after a broken reference so that the rest still get their
// targets.
bool MemoryHwDb::ResolveReferences(BrokenReference& firstBroken) {
    Store& store = *store_;
    bool broken = false;
    // Notes the reference unless `fits` takes the instance it names.
    const auto check = [&](const Instance& instance, BrokenReference::Kind kind, std::string_view name,
                           const Instance* named, std::size_t slot, auto fits) {
        // The arguments are evaluated before this early return, so resolve() has bound the target
        // even when an earlier reference was broken.
        if (broken || fits(named)) return;
        broken = true;
        firstBroken.instance = instance.position;
        firstBroken.kind = kind;
        firstBroken.slot = slot;
        firstBroken.name = Text(name);
        // Tells two cases apart: false if no instance has the name, true if one has it but does
        // not fit, such as a connected processor without a kind.
        firstBroken.namesAnInstance = named != nullptr;
    };
    const auto exists = [](const Instance* named) { return named != nullptr; };
    const auto isProcessor = [](const Instance* named) { return named != nullptr && named->kind != kNone; };
    const auto resolve = [&store](Reference& reference) {
        // Keeps what it finds in the reference itself, so later visits skip the search. A name
        // still unknown is tried again by the next call.
        if (reference.target == nullptr) reference.target = store.Find(reference.name);
        return reference.target;
    };

    for (const Instance* listed : store.instances) {
        const Instance& instance = *listed;
        // Counts from 0 within each of the three lists, so a slot has a meaning only together with
        // the kind of reference.
        std::size_t slot = 0;
        store.references.ForEach(instance.peripherals, [&](Reference& reference) {
            check(instance, BrokenReference::PERIPHERAL, reference.name, resolve(reference), slot++, exists);
        });
        slot = 0;
        store.references.ForEach(instance.connectedProcessors, [&](Reference& reference) {
            check(instance, BrokenReference::CONNECTED_PROCESSOR, reference.name, resolve(reference), slot++,
                  isProcessor);
        });
        slot = 0;
        store.ranges.ForEach(instance.addressRanges, [&](const boost::shared_ptr<AddrRange>& range) {
            const std::string_view owner = range->GetPeriph().GetView();
            check(instance, BrokenReference::RANGE_OWNER, owner, store.Find(owner), slot++, exists);
        });
    }
    return broken;
}

// The type matches in any letter case, and the names come in the order the instances were added.
// An unknown type gives an empty vector.
std::vector<Port::StringBase> MemoryHwDb::GetInstancesOfType(const Port::StringBase& ipType) const {
    const auto found = store_->byType.find(ipType.GetView());
    return found != store_->byType.end() ? store_->NamesAt(found->second) : std::vector<Port::StringBase>();
}

std::vector<Port::StringBase> MemoryHwDb::GetProcessorInstances() const {
    return store_->NamesAt(store_->processors);
}

// Empty both for an unknown name and for an instance that is not a processor.
Port::StringBase MemoryHwDb::GetProcessorKind(const Port::StringBase& processor) const {
    const Instance* instance = store_->Find(processor.GetView());
    return instance != nullptr && instance->kind != kNone ? Text(store_->words.Word(instance->kind))
                                                          : Port::StringBase();
}

Port::StringBase MemoryHwDb::GetInstanceType(const Port::StringBase& instance) const {
    const Instance* found = store_->Find(instance.GetView());
    // Needs no test for kNone, because Create sets a type before the instance can be found by
    // others.
    return found != nullptr ? Text(store_->words.Word(found->type)) : Port::StringBase();
}

std::vector<Port::StringBase> MemoryHwDb::GetProcessorPeripherals(const Port::StringBase& processor) const {
    const Instance* instance = store_->Find(processor.GetView());
    return instance != nullptr ? store_->Texts(instance->peripherals) : std::vector<Port::StringBase>();
}

// The three reference parameters are not written, so the caller's values stay. The result shares
// the stored AddrRange objects: they outlive the database if the caller keeps them, and a change
// made through them shows in the store.
std::vector<boost::shared_ptr<AddrRange>> MemoryHwDb::GetProcessorAddressRanges(
    const Port::StringBase& processor, unsigned& /*rangeType*/, unsigned& /*accessType*/,
    unsigned& /*accessPerm*/) const {
    std::vector<boost::shared_ptr<AddrRange>> ranges;
    if (const Instance* instance = store_->Find(processor.GetView())) {
        store_->ranges.ForEach(instance->addressRanges, [&ranges](const boost::shared_ptr<AddrRange>& range) {
            ranges.push_back(range);
        });
    }
    return ranges;
}

Port::StringBase MemoryHwDb::GetParameterValue(const Port::StringBase& instance,
                                               const Port::StringBase& parameter) const {
    const Instance* owner = store_->Find(instance.GetView());
    const Parameter* found = owner != nullptr ? store_->FindParameter(*owner, parameter.GetView()) : nullptr;
    return found != nullptr ? Text(found->value) : Port::StringBase();
}

std::vector<Port::StringBase> MemoryHwDb::GetInstances() const {
    std::vector<Port::StringBase> names;
    names.reserve(store_->instances.size());
    for (const Instance* instance : store_->instances) names.push_back(Text(instance->Name()));
    return names;
}

std::vector<Port::StringBase> MemoryHwDb::GetConnectedProcessors(const Port::StringBase& instance) const {
    const Instance* found = store_->Find(instance.GetView());
    return found != nullptr ? store_->Texts(found->connectedProcessors) : std::vector<Port::StringBase>();
}

void MemoryHwDb::VisitInstances(const InstanceVisitor& visit) const {
    const Store& store = *store_;
    // One vector serves all the calls and is refilled for each instance, so a visitor that wants
    // to keep the list must copy it.
    std::vector<std::string_view> connected;
    for (const Instance* instance : store.instances) {
        connected.clear();
        store.references.ForEach(instance->connectedProcessors, [&connected](const Reference& reference) {
            connected.push_back(reference.name);
        });
        visit(instance->Name(), store.words.Word(instance->type), connected);
    }
}

// Visits the instances of the given types in the order they were added, whatever the order of
// `ipTypes`. Types with positions {0, 5} and {2, 3} are visited as 0, 2, 3, 5.
void MemoryHwDb::VisitLinks(const std::vector<std::string_view>& ipTypes, const LinkVisitor& visit) const {
    const Store& store = *store_;
    // The places of each type's instances rise; they are merged into one walk.
    struct Run {
        // Points into a list in byType. A visitor must not add instances or change types during
        // the walk, since that could move the list's elements.
        const std::uint32_t* next;
        const std::uint32_t* end;
    };
    std::vector<Run> runs;
    std::vector<const std::vector<std::uint32_t>*> taken;  // a type named twice is walked once
    for (const std::string_view ipType : ipTypes) {
        const auto found = store.byType.find(ipType);
        // A list can be empty when SetType has moved its last instance away. Such a run must stay
        // out, because the search below reads *next of every run.
        if (found == store.byType.end() || found->second.empty()) continue;
        // Compares the addresses of the lists, so "AXI" and "axi" count as the same type. Taken
        // twice, the list would have its instances visited twice.
        if (std::find(taken.begin(), taken.end(), &found->second) != taken.end()) continue;
        taken.push_back(&found->second);
        runs.push_back({found->second.data(), found->second.data() + found->second.size()});
    }
    // `held` owns the lent processors and `lent` points at them. Both are reused for the next
    // instance, so the visitor must not keep these pointers.
    std::vector<Store::Lent> held;
    std::vector<const LentProcessor*> lent;
    while (!runs.empty()) {
        const auto first = std::min_element(runs.begin(), runs.end(),
                                            [](const Run& a, const Run& b) { return *a.next < *b.next; });
        const Instance& instance = *store.instances[*first->next];
        // Drops a run as soon as it is used up, which keeps the remaining ones non-empty for the
        // next search. `first` is not used after the erase.
        if (++first->next == first->end) runs.erase(first);
        held.clear();
        lent.clear();
        store.references.ForEach(instance.connectedProcessors, [&](const Reference& reference) {
            // The target is null for a name without an instance; the visitor still gets that
            // processor by name, just without peripherals.
            held.emplace_back(store, reference.name, store.Target(reference));
        });
        // Done after `held` is complete, because its growth would move the elements and leave
        // earlier pointers dangling.
        for (const Store::Lent& processor : held) lent.push_back(&processor);
        visit(instance.Name(), store.words.Word(instance.type), lent);
    }
}

void MemoryHwDb::VisitProcessorInstances(const NameVisitor& visit) const {
    for (const std::uint32_t position : store_->processors) visit(store_->instances[position]->Name());
}

// Chooses by type alone, in any letter case; the kind is not looked at.
void MemoryHwDb::VisitProcessorsOfType(const Port::StringBase& ipType,
                                       const LentProcessorVisitor& visit) const {
    const Store& store = *store_;
    const auto found = store.byType.find(ipType.GetView());
    if (found == store.byType.end()) return;
    for (const std::uint32_t position : found->second) {
        const Instance& instance = *store.instances[position];
        // The lent object is a temporary that ends with this call, so the visitor must not keep
        // its address.
        visit(Store::Lent(store, instance.Name(), &instance));
    }
}

// An unknown processor leads to no visit, the same as one without peripherals.
void MemoryHwDb::VisitProcessorPeripherals(const Port::StringBase& processor,
                                           const PeripheralVisitor& visit) const {
    if (const Instance* instance = store_->Find(processor.GetView()))
        store_->VisitPeripherals(*instance, visit);
}

void MemoryHwDb::VisitProcessorAddressRanges(const Port::StringBase& processor,
                                             const AddressRangeVisitor& visit) const {
    if (const Instance* instance = store_->Find(processor.GetView())) {
        // Hands out the stored range by reference, without the shared pointer copies that
        // GetProcessorAddressRanges makes.
        store_->ranges.ForEach(instance->addressRanges,
                               [&visit](const boost::shared_ptr<AddrRange>& range) { visit(*range); });
    }
}

}  // namespace RykHwDb
