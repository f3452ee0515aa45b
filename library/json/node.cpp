/*
 * Makes, shares, searches, changes, merges, copies and frees the reference-counted nodes of a JSON
 * tree. Access builds raw nodes that start with one count, the static New methods wrap that count
 * in an adopting pointer, and Destroy takes a node apart once its last count is gone. Objects keep
 * their members in an ordered slot array; larger ones add a hash index that stores slot positions,
 * so code that moves members to other positions must rebuild it. Set and the indexers on JToken
 * dispatch on the node kind, and Copy and Merge recurse through them under a shared depth limit.
 */
#include "library/json/detail/access.h"
#include "library/json/json_node.h"

#include "platform/core/culture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

namespace VelPlugin::Data::Json {

using Detail::Access;
using Detail::JStr;
using Detail::Kind;

namespace {

constexpr std::uint32_t kIndexThreshold = 8; // members beyond this get a hash index

// Gives the size of the node block itself. A string counts its text, which lies in the same block,
// but an object or array does not count slots or items placed in its block; Destroy adds those
// from flags_. The result must match what the maker allocated, since it is used when freeing.
std::size_t NodeSize(const JToken& t) {
  switch (Access::KindOf(t)) {
  case Kind::String: return sizeof(JString) + Access::TextOf(t).size();
  case Kind::Int: return sizeof(JInt);
  case Kind::Long: return sizeof(JLong);
  case Kind::Float: return sizeof(JFloat);
  case Kind::Double: return sizeof(JDouble);
  case Kind::Bool: return sizeof(JBool);
  case Kind::None: return sizeof(JNone);
  case Kind::Null: return sizeof(JNull);
  case Kind::Object: return sizeof(JObject);
  case Kind::Array: return sizeof(JArray);
  }
  return sizeof(JToken);
}

bool IsContainer(const JToken& t) {
  const Kind k = Access::KindOf(t);
  return k == Kind::Object || k == Kind::Array;
}

std::string IndexKey(int index) { return Engine::FormatInteger(static_cast<std::int64_t>(index)); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Making and freeing nodes.

namespace Detail {

// Callers count the root as depth 1 and fail on depth > MaxDepth, so a tree of exactly MaxDepth
// nested containers still passes.
void FailDepth() { throw JsonException("JSON nesting deeper than " + std::to_string(MaxDepth) + " levels"); }

// Node and text share one block: a text of 5 bytes takes sizeof(JString) + 5. Destroy computes the
// same sum from size_, so size_ must not change after this.
JToken* Access::NewString(std::string_view text, bool nullText) {
  if (nullText) text = {};
  void* mem = Allocate(sizeof(JString) + text.size());
  auto* s = new (mem) JString();
  s->size_ = static_cast<std::uint32_t>(text.size());
  // A null text and an empty text both have size 0; this flag alone tells them apart.
  s->flags_ = nullText ? 1 : 0;
  if (!text.empty()) std::memcpy(s->Data(), text.data(), text.size());
  return s;
}

JToken* Access::NewInt(std::int32_t v) { return new (Allocate(sizeof(JInt))) JInt(v); }
JToken* Access::NewLong(std::int64_t v) { return new (Allocate(sizeof(JLong))) JLong(v); }
JToken* Access::NewFloat(float v) { return new (Allocate(sizeof(JFloat))) JFloat(v); }
JToken* Access::NewDouble(double v) { return new (Allocate(sizeof(JDouble))) JDouble(v); }
JToken* Access::NewBool(bool v) { return new (Allocate(sizeof(JBool))) JBool(v); }
JToken* Access::NewNull() { return new (Allocate(sizeof(JNull))) JNull(); }
JToken* Access::NewNone() { return new (Allocate(sizeof(JNone))) JNone(); }

// Takes over one count of each value, so the caller must not release them afterwards. The block is
// sized exactly, which makes the first later Add grow it.
JToken* Access::NewArray(JToken* const* values, std::uint32_t count) {
  JArray* a = new (Allocate(sizeof(JArray))) JArray();
  if (count) {
    a->items_ = static_cast<JTokenPtr*>(Allocate(count * sizeof(JTokenPtr)));
    for (std::uint32_t i = 0; i < count; ++i) new (&a->items_[i]) JTokenPtr(Adopt{}, values[i]);
    a->size_ = a->capacity_ = count;
  }
  return a;
}

// Returns an array whose size_ already covers count items although no pointer has been constructed
// in them. The caller has to construct every item before the array is read, changed or destroyed.
JArray* Access::RawArrayApart(std::uint32_t count) {
  JArray* a = new (Allocate(sizeof(JArray))) JArray();
  if (count) {
    try {
      a->items_ = static_cast<JTokenPtr*>(Allocate(count * sizeof(JTokenPtr)));
    } catch (...) {
      // At this point items_ and size_ are still unset, so Destroy frees only the node.
      Destroy(a);
      throw;
    }
    a->size_ = a->capacity_ = count;
  }
  return a;
}

// Unlike RawArrayApart this sets only the capacity; size_ stays 0 and no index is made. Whoever
// fills the slots must also raise size_, and the index then comes with the first lookup by name.
JObject* Access::RawObjectApart(std::uint32_t room) {
  JObject* o = new (Allocate(sizeof(JObject))) JObject();
  if (room) {
    try {
      o->slots_ = static_cast<JObject::Slot*>(Allocate(room * sizeof(JObject::Slot)));
    } catch (...) {
      Destroy(o);
      throw;
    }
    o->capacity_ = room;
  }
  return o;
}

// Takes over one count of each key and each value. For the keys a, b, a with the values 1, 2, 3
// the result is a = 3, b = 2: two members in the order of first appearance, with a capacity of 3.
JToken* Access::NewObject(JStr* const* keys, JToken* const* values, std::uint32_t count) {
  JObject* o = new (Allocate(sizeof(JObject))) JObject();
  if (!count) return o;
  o->slots_ = static_cast<JObject::Slot*>(Allocate(count * sizeof(JObject::Slot)));
  o->capacity_ = count;
  if (count > kIndexThreshold) {
    // Index sized for every key up front; duplicates only leave it a little emptier.
    std::uint32_t cap = 16;
    while (cap < count * 2) cap <<= 1;
    // The capacity is a power of two, so the mask replaces a modulo. With 20 keys the loop goes
    // 16, 32, 64 and the mask is 63. Having at least twice as many entries as keys also means
    // IndexInsert never has to rebuild during the loop below.
    o->indexMask_ = cap - 1;
    o->index_ = static_cast<std::uint32_t*>(Allocate(cap * sizeof(std::uint32_t)));
    std::memset(o->index_, 0, cap * sizeof(std::uint32_t));
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    JStr* key = keys[i];
    JToken* value = values[i];
    // The two-argument Find is used so that the hash is computed only when there is an index to
    // use it; without one the second argument is ignored.
    const std::uint32_t at = o->index_ ? o->Find(key->View(), KeyHash(key)) : o->Find(key->View(), 0);
    if (at < o->size_) {
      // A repeated key replaces the earlier value in the earlier position.
      JObject::Slot& slot = o->slots_[at];
      JStr::Release(key);
      // The value must be named with the text the slot keeps, because the repeated key's own count
      // has just been given up.
      key = slot.key;
      slot.value = JTokenPtr(Adopt{}, value);
    } else {
      new (&o->slots_[o->size_]) JObject::Slot{key, JTokenPtr(Adopt{}, value)};
      // Runs before size_ is raised, because IndexInsert treats size_ as the number of members
      // without the new one.
      if (o->index_) o->IndexInsert(o->size_);
      ++o->size_;
    }
    Name(*value, key);
  }
  return o;
}

// Replaces or appends a member. The caller keeps its own count on key: an appended slot adds one
// for itself, while a replaced member keeps the key text it already had. Objects of up to 8
// members stay without an index, and the ninth builds one with 32 entries.
void Access::SetMember(JObject& o, JStr* key, JTokenPtr node) {
  if (!node) node = JNull::New();
  // Taken now because node is moved into the slot below; the slot then keeps the value alive until
  // it is named.
  JToken* value = node.Get();
  const std::uint32_t at = o.Find(key->View());
  if (at < o.size_) {
    key = o.slots_[at].key;
    o.slots_[at].value = std::move(node);
  } else {
    if (o.size_ == o.capacity_) o.Reserve(o.capacity_ ? o.capacity_ * 2 : 4);
    JStr::AddRef(key);
    new (&o.slots_[o.size_]) JObject::Slot{key, std::move(node)};
    if (o.index_) o.IndexInsert(o.size_);
    ++o.size_;
    if (!o.index_ && o.size_ > kIndexThreshold) o.BuildIndex();
  }
  Name(*value, key);
}

// Does not look at the count of node itself; the caller must hold the last claim to it. Children
// are only counted down, so a value that is also held elsewhere survives.
void Destroy(JToken* node) noexcept {
  // Iterative, so a deep tree cannot exhaust the stack; dead containers are chained through
  // their name field while they wait to be emptied.
  FreeBatch batch;
  auto releaseKey = [&batch](JStr* k) {
    if (k && --k->refs == 0) batch.Free(k, sizeof(JStr) + k->size);
  };
  JToken* pending = nullptr;
  // The single comparison kind < Kind::String in drop stands for all kinds without text or
  // children, which works only while the enumerators keep this order.
  static_assert(Kind::None < Kind::String && Kind::Null < Kind::String && Kind::Bool < Kind::String &&
                Kind::Int < Kind::String && Kind::Long < Kind::String && Kind::Float < Kind::String &&
                Kind::Double < Kind::String && Kind::String < Kind::Object && Kind::String < Kind::Array);
  auto drop = [&](JToken* t) {
    releaseKey(t->name_);
    const Kind kind = t->kind_;
    if (kind < Kind::String) [[likely]] {
      batch.FreeSmall(t, NodeSize(*t)); // the nodes without a text are a few words
    } else if (kind == Kind::String) {
      batch.Free(t, sizeof(JString) + static_cast<const JString*>(t)->size_);
    } else {
      // The name was released at the top of drop, so the field is free to carry the link. From
      // here on name_ is not a text and must not be read as one.
      t->name_ = reinterpret_cast<JStr*>(pending);
      pending = t;
    }
  };
  auto release = [&drop](const JTokenPtr& child) {
    JToken* c = child.Get();
    if (c && --c->refs_ == 0) drop(c);
  };
  drop(node);
  while (pending) {
    JToken* t = pending;
    pending = reinterpret_cast<JToken*>(t->name_);
    if (t->kind_ == Kind::Object) {
      auto* o = static_cast<JObject*>(t);
      const JObject::Slot* slots = o->slots_;
      const std::uint32_t n = o->size_;
      for (std::uint32_t i = 0; i < n; ++i) {
        // The slot and the name of its value each hold a count on the key text. This drops the
        // slot's; the value's goes in drop, if the value dies too.
        releaseKey(slots[i].key);
        release(slots[i].value);
      }
      // Slots that lie inside the node's own block have no allocation of their own and go with the
      // node below.
      if (o->slots_ && !o->SlotsInNode()) batch.Free(o->slots_, o->capacity_ * sizeof(JObject::Slot));
      if (o->index_) batch.Free(o->index_, (o->indexMask_ + 1) * sizeof(std::uint32_t));
      // For containers flags_ is the number of slots or items that were allocated as part of the
      // node. It must stay unchanged for the node's whole life, even after the members have moved
      // to a separate block, or the size given here would be wrong.
      batch.FreeSmall(o, sizeof(JObject) + o->flags_ * sizeof(JObject::Slot));
    } else {
      auto* a = static_cast<JArray*>(t);
      const JTokenPtr* items = a->items_; // kept in registers: counts dropped below may alias
      const std::uint32_t n = a->size_;
      for (std::uint32_t i = 0; i < n; ++i) release(items[i]);
      if (a->items_ && !a->ItemsInNode()) batch.Free(a->items_, a->capacity_ * sizeof(JTokenPtr));
      batch.FreeSmall(a, sizeof(JArray) + a->flags_ * sizeof(JTokenPtr));
    }
  }
}

// Copies the node and everything below it. The name of t is not carried over: members are named
// again by Set, and a copied root or array item has none. Only containers check the depth, since
// scalars cannot nest further.
JTokenPtr CopyNode(const JToken& t, int depth) {
  switch (Access::KindOf(t)) {
  case Kind::String: return JTokenPtr(Adopt{}, Access::NewString(Access::TextOf(t), Access::NullText(t)));
  case Kind::Int: return JTokenPtr(Adopt{}, Access::NewInt(Access::IntOf(t)));
  case Kind::Long: return JTokenPtr(Adopt{}, Access::NewLong(Access::LongOf(t)));
  case Kind::Float: return JTokenPtr(Adopt{}, Access::NewFloat(Access::FloatOf(t)));
  case Kind::Double: return JTokenPtr(Adopt{}, Access::NewDouble(Access::DoubleOf(t)));
  case Kind::Bool: return JTokenPtr(Adopt{}, Access::NewBool(Access::BoolOf(t)));
  case Kind::None: return JTokenPtr(Adopt{}, Access::NewNone());
  case Kind::Null: return JTokenPtr(Adopt{}, Access::NewNull());
  case Kind::Object: {
    if (depth > MaxDepth) FailDepth();
    const auto& src = static_cast<const JObject&>(t);
    JObjectPtr copy = JObject::New();
    // Each member gets a key text of its own: trees sharing key texts could not be used on two
    // threads, since key counts are not atomic.
    for (std::uint32_t i = 0; i < Access::Size(src); ++i) {
      const JObject::Slot& slot = Access::Slots(src)[i];
      copy->Set(slot.key->View(), CopyNode(*slot.value, depth + 1));
    }
    return copy;
  }
  case Kind::Array: {
    if (depth > MaxDepth) FailDepth();
    const auto& src = static_cast<const JArray&>(t);
    JArrayPtr copy = JArray::New();
    for (std::uint32_t i = 0; i < Access::Size(src); ++i)
      copy->Add(CopyNode(*Access::Items(src)[i], depth + 1));
    return copy;
  }
  }
  return JTokenPtr();
}

} // namespace Detail

JStringPtr JString::New(std::string_view text) {
  return JStringPtr(Detail::Adopt{}, static_cast<JString*>(Access::NewString(text, false)));
}
// A null pointer makes a null text, while "" makes an empty one; Value later returns nullopt for
// the first and an empty string for the second.
JStringPtr JString::New(const char* text) {
  return JStringPtr(Detail::Adopt{}, static_cast<JString*>(Access::NewString(
                                         text ? std::string_view(text) : std::string_view(), !text)));
}
JStringPtr JString::New(const JText& text) {
  return JStringPtr(Detail::Adopt{}, static_cast<JString*>(Access::NewString(
                                         text ? std::string_view(*text) : std::string_view(), !text)));
}
JText JString::Value() const {
  if (IsNullText()) return std::nullopt;
  return std::string(Text());
}

JIntPtr JInt::New(std::int32_t value) {
  return JIntPtr(Detail::Adopt{}, static_cast<JInt*>(Access::NewInt(value)));
}
JLongPtr JLong::New(std::int64_t value) {
  return JLongPtr(Detail::Adopt{}, static_cast<JLong*>(Access::NewLong(value)));
}
JFloatPtr JFloat::New(float value) {
  return JFloatPtr(Detail::Adopt{}, static_cast<JFloat*>(Access::NewFloat(value)));
}
JDoublePtr JDouble::New(double value) {
  return JDoublePtr(Detail::Adopt{}, static_cast<JDouble*>(Access::NewDouble(value)));
}
JBoolPtr JBool::New(bool value) {
  return JBoolPtr(Detail::Adopt{}, static_cast<JBool*>(Access::NewBool(value)));
}
JNonePtr JNone::New() { return JNonePtr(Detail::Adopt{}, static_cast<JNone*>(Access::NewNone())); }
JNonePtr JNone::New(std::string_view name) {
  JNonePtr n = New();
  n->SetName(name);
  return n;
}
JNullPtr JNull::New() { return JNullPtr(Detail::Adopt{}, static_cast<JNull*>(Access::NewNull())); }
JNullPtr JNull::New(std::string_view name) {
  JNullPtr n = New();
  n->SetName(name);
  return n;
}
JObjectPtr JObject::New() {
  return JObjectPtr(Detail::Adopt{}, static_cast<JObject*>(Access::NewObject(nullptr, nullptr, 0)));
}
JArrayPtr JArray::New() {
  return JArrayPtr(Detail::Adopt{}, static_cast<JArray*>(Access::NewArray(nullptr, 0)));
}

// slots_, index_ and items_ are raw pointers, which a defaulted destructor leaves alone. Releasing
// the members and their memory is the work of Destroy.
JObject::~JObject() = default;
JArray::~JArray() = default;

// A null text gives monostate just as a Null or None node does, so the caller cannot tell these
// apart by the result.
JPlainValue JValue::Value() const {
  switch (kind_) {
  case Kind::String:
    if (Access::NullText(*this)) return std::monostate();
    return std::string(Access::TextOf(*this));
  case Kind::Int: return Access::IntOf(*this);
  case Kind::Long: return Access::LongOf(*this);
  case Kind::Float: return Access::FloatOf(*this);
  case Kind::Double: return Access::DoubleOf(*this);
  case Kind::Bool: return Access::BoolOf(*this);
  default: return std::monostate();
  }
}

// ---------------------------------------------------------------------------------------------
// Names.

std::string_view JToken::Name() const noexcept { return name_ ? name_->View() : std::string_view(); }

void JToken::SetName(std::string_view name) {
  // The new text is made before the old one is released, so name may be a view of the current
  // name, and a failed allocation leaves the old name in place.
  JStr* s = JStr::Make(name);
  JStr::Release(name_);
  name_ = s;
}

void JToken::ClearName() noexcept {
  JStr::Release(name_);
  name_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Objects.

std::uint32_t JObject::Find(std::string_view key) const noexcept {
  // A parsed object gets its index on the first lookup: many are only read through or printed.
  if (!index_ && size_ > kIndexThreshold) {
    try {
      const_cast<JObject*>(this)->BuildIndex();
    } catch (...) {
      // Without memory for an index the members are searched one by one.
    }
  }
  return Find(key, index_ ? Detail::HashText(key) : 0);
}

// Returns size_ when the key is absent, so callers test the result with < size_. The argument h
// must be the hash of key whenever index_ is set.
std::uint32_t JObject::Find(std::string_view key, std::uint32_t h) const noexcept {
  if (index_) {
    // Linear probing from the hashed entry. The loop has no other bound than an empty entry, so it
    // relies on the index never being full; BuildIndex and IndexInsert keep at least half of it
    // empty.
    for (std::uint32_t i = h & indexMask_;; i = (i + 1) & indexMask_) {
      const std::uint32_t e = index_[i];
      if (e == 0) return size_;
      // Entries hold the slot position plus one, which leaves 0 free to mean empty.
      const JStr* k = slots_[e - 1].key;
      if (Detail::KeyHash(k) == h && k->size == key.size() &&
          std::memcmp(k->Data(), key.data(), key.size()) == 0)
        return e - 1;
    }
  }
  for (std::uint32_t i = 0; i < size_; ++i) {
    const JStr* k = slots_[i].key;
    if (k->size == key.size() && (key.empty() || std::memcmp(k->Data(), key.data(), key.size()) == 0))
      return i;
  }
  return size_;
}

// Keys are carried over as plain pointers with their counts unchanged, since destroying a Slot
// does not release its key. The index stays valid because it stores positions, not addresses.
void JObject::Reserve(std::uint32_t capacity) {
  if (capacity <= capacity_) return;
  auto* slots = static_cast<Slot*>(Detail::Allocate(capacity * sizeof(Slot)));
  for (std::uint32_t i = 0; i < size_; ++i) {
    new (&slots[i]) Slot{slots_[i].key, std::move(slots_[i].value)};
    slots_[i].~Slot();
  }
  if (slots_ && !SlotsInNode()) Detail::Deallocate(slots_, capacity_ * sizeof(Slot));
  slots_ = slots;
  capacity_ = capacity;
}

void JObject::IndexInsert(std::uint32_t slot) {
  // Keeps the index at most half full. With 32 entries the sixteenth member still fits (16 * 2 =
  // 32), and the seventeenth brings a rebuild with 64.
  if ((size_ + 1) * 2 > indexMask_ + 1) {
    BuildIndex(); // grows; slot is placed by the rebuild only when it is below size_
    if (slot < size_) return;
  }
  const std::uint32_t h = Detail::KeyHash(slots_[slot].key);
  std::uint32_t i = h & indexMask_;
  while (index_[i] != 0) i = (i + 1) & indexMask_;
  index_[i] = slot + 1;
}

// The new block is allocated before anything is changed, so a failure leaves the old index, or
// none, fully usable. Find depends on this when it catches the exception.
void JObject::BuildIndex() {
  std::uint32_t cap = 16;
  while (cap < (size_ + 1) * 2) cap <<= 1;
  auto* index = static_cast<std::uint32_t*>(Detail::Allocate(cap * sizeof(std::uint32_t)));
  if (index_) Detail::Deallocate(index_, (indexMask_ + 1) * sizeof(std::uint32_t));
  index_ = index;
  std::memset(index_, 0, cap * sizeof(std::uint32_t));
  indexMask_ = cap - 1;
  for (std::uint32_t s = 0; s < size_; ++s) {
    std::uint32_t i = Detail::KeyHash(slots_[s].key) & indexMask_;
    while (index_[i] != 0) i = (i + 1) & indexMask_;
    index_[i] = s + 1;
  }
}

// Later members move down by one to keep their order, so the cost grows with the number of members
// behind the removed one.
bool JObject::Remove(std::string_view name) {
  const std::uint32_t at = Find(name);
  if (at >= size_) return false;
  JStr* key = slots_[at].key;
  JTokenPtr value = std::move(slots_[at].value);
  for (std::uint32_t i = at + 1; i < size_; ++i) {
    slots_[i - 1].key = slots_[i].key;
    slots_[i - 1].value = std::move(slots_[i].value);
  }
  --size_;
  // After the shift this slot repeats the key pointer of its neighbour, so its key must not be
  // released here; the count of the removed key is dropped below through the saved pointer.
  slots_[size_].~Slot();
  // Every position behind the removed member has changed, so the index cannot be patched entry by
  // entry. Going from 9 members to 8 leaves the object without one.
  if (index_) {
    Detail::Deallocate(index_, (indexMask_ + 1) * sizeof(std::uint32_t));
    index_ = nullptr;
    indexMask_ = 0;
    if (size_ > kIndexThreshold) BuildIndex();
  }
  JStr::Release(key);
  return true; // value released last, after the object is consistent again
}

void JObject::Clear() noexcept {
  // Detach first: releasing a value may run arbitrary destruction, never into this object.
  const std::uint32_t n = size_;
  // Must be asked while slots_ still points at the old storage. flags_ is left alone, as Destroy
  // needs it for the size of the node.
  const bool inNode = SlotsInNode();
  Slot* slots = slots_;
  const std::uint32_t cap = capacity_;
  std::uint32_t* index = index_;
  const std::uint32_t mask = indexMask_;
  slots_ = nullptr;
  size_ = capacity_ = 0;
  index_ = nullptr;
  indexMask_ = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    JStr::Release(slots[i].key);
    slots[i].~Slot();
  }
  if (slots && !inNode) Detail::Deallocate(slots, cap * sizeof(Slot));
  if (index) Detail::Deallocate(index, (mask + 1) * sizeof(std::uint32_t));
}

std::vector<std::string> JObject::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(size_);
  for (std::uint32_t i = 0; i < size_; ++i) keys.emplace_back(slots_[i].key->View());
  return keys;
}

JObjectPtr JObject::Copy() const {
  JTokenPtr c = Detail::CopyNode(*this, 1);
  return JObjectPtr(Detail::Adopt{}, static_cast<JObject*>(c.Detach()));
}

namespace {

void MergeArrays(JArray& self, const JArray& other, int depth);

// Changes self in place. Objects found on both sides are merged, arrays go item by item, and any
// other pair takes a copy of the value from other, including a Null. Merging {"a":1,"b":{"x":1}}
// with {"a":2,"b":{"y":3}} gives {"a":2,"b":{"x":1,"y":3}}.
void MergeObjects(JObject& self, const JObject& other, int depth) {
  // Besides saving work, this keeps the loop from changing the object it is reading.
  if (&self == &other) return;
  if (depth > MaxDepth) Detail::FailDepth();
  // By index with held references, so that aliasing between the two trees stays memory-safe.
  for (std::uint32_t i = 0; i < Access::Size(other); ++i) {
    // The reference is good only until something changes other, which can happen below if the
    // trees share nodes. Key and value are therefore taken out and held before self is touched.
    const JObject::Slot& slot = Access::Slots(other)[i];
    JStr* key = slot.key;
    JStr::AddRef(key);
    JTokenPtr m = slot.value;
    struct KeyHold {
      JStr* k;
      ~KeyHold() { JStr::Release(k); }
    } hold{key};
    const std::uint32_t at = Access::Find(self, key->View());
    JTokenPtr mine = at < Access::Size(self) ? Access::Slots(self)[at].value : JTokenPtr();
    if (mine && Access::KindOf(*mine) == Kind::Object && m->IsObject()) {
      MergeObjects(static_cast<JObject&>(*mine), static_cast<const JObject&>(*m), depth + 1);
    } else if (mine && Access::KindOf(*mine) == Kind::Array && m->IsArray()) {
      MergeArrays(static_cast<JArray&>(*mine), static_cast<const JArray&>(*m), depth + 1);
    } else {
      self.Set(key->View(), Detail::CopyNode(*m, depth + 1)); // with a key of its own, as in Copy
    }
  }
}

// Works by position: [1,2] merged with [9] gives [9,2], and [1] merged with [5,6] gives [5,6].
// Items of self beyond the length of other remain.
void MergeArrays(JArray& self, const JArray& other, int depth) {
  if (&self == &other) return;
  if (depth > MaxDepth) Detail::FailDepth();
  for (std::uint32_t i = 0; i < Access::Size(other); ++i) {
    JTokenPtr o = Access::Items(other)[i];
    if (i >= Access::Size(self)) {
      self.Add(Detail::CopyNode(*o, depth + 1));
      continue;
    }
    JTokenPtr mine = Access::Items(self)[i];
    if (Access::KindOf(*mine) == Kind::Object && o->IsObject())
      MergeObjects(static_cast<JObject&>(*mine), static_cast<const JObject&>(*o), depth + 1);
    else if (Access::KindOf(*mine) == Kind::Array && o->IsArray())
      MergeArrays(static_cast<JArray&>(*mine), static_cast<const JArray&>(*o), depth + 1);
    else
      self.Set(static_cast<int>(i), Detail::CopyNode(*o, depth + 1));
  }
}

} // namespace

// Modifies this object and returns it, not a new one; call Copy first to keep the original. A null
// other changes nothing.
JObjectPtr JObject::Merge(const JObjectPtr& other) {
  JObjectPtr self(this);
  if (other) MergeObjects(*this, *other, 1);
  return self;
}

// A root that is not an object gives null, while exceptions from JToken::Parse pass through to the
// caller.
JObjectPtr JObject::Parse(std::string_view text) {
  JTokenPtr t = JToken::Parse(text);
  if (!t || !t->IsObject()) return nullptr;
  // Detach and Adopt hand the one count over to the typed pointer, so it is neither raised nor
  // dropped.
  return JObjectPtr(Detail::Adopt{}, static_cast<JObject*>(t.Detach()));
}

JObjectPtr JObject::OptParse(std::string_view text) { return OptParse(text, New()); }

// Returns def both when parsing throws and when the root is of another kind.
JObjectPtr JObject::OptParse(std::string_view text, JObjectPtr def) {
  JTokenPtr t = JToken::OptParse(text, nullptr);
  if (!t || !t->IsObject()) return def;
  return JObjectPtr(Detail::Adopt{}, static_cast<JObject*>(t.Detach()));
}

// ---------------------------------------------------------------------------------------------
// Arrays.

void JArray::Reserve(std::uint32_t capacity) {
  if (capacity <= capacity_) return;
  auto* items = static_cast<JTokenPtr*>(Detail::Allocate(capacity * sizeof(JTokenPtr)));
  for (std::uint32_t i = 0; i < size_; ++i) {
    new (&items[i]) JTokenPtr(std::move(items_[i]));
    items_[i].~JTokenPtr();
  }
  if (items_ && !ItemsInNode()) Detail::Deallocate(items_, capacity_ * sizeof(JTokenPtr));
  items_ = items;
  capacity_ = capacity;
}

void JArray::Add(JTokenPtr node) {
  // Keeps null pointers out of the array, because copying and merging dereference the items
  // without a check.
  if (!node) node = JNull::New();
  if (size_ == capacity_) Reserve(capacity_ ? capacity_ * 2 : 4);
  new (&items_[size_]) JTokenPtr(std::move(node));
  ++size_;
}

// An index equal to size_ is allowed and appends.
void JArray::Insert(int index, JTokenPtr node) {
  if (index < 0 || static_cast<std::uint32_t>(index) > size_) throw std::out_of_range("index");
  if (!node) node = JNull::New();
  if (size_ == capacity_) Reserve(capacity_ ? capacity_ * 2 : 4);
  // The shift below assigns to this place, so it must hold a constructed pointer first. Inserting
  // at 1 into [a,b,c] moves c to 3 and b to 2, then puts the new node at 1.
  new (&items_[size_]) JTokenPtr();
  for (std::uint32_t i = size_; i > static_cast<std::uint32_t>(index); --i)
    items_[i] = std::move(items_[i - 1]);
  items_[index] = std::move(node);
  ++size_;
}

void JArray::RemoveAt(int index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= size_) throw std::out_of_range("index");
  // Held until the method returns, so that the item is released only after the array is whole
  // again.
  JTokenPtr removed = std::move(items_[index]);
  for (std::uint32_t i = static_cast<std::uint32_t>(index) + 1; i < size_; ++i)
    items_[i - 1] = std::move(items_[i]);
  --size_;
  items_[size_].~JTokenPtr();
}

int JArray::IndexOf(const JTokenPtr& node) const noexcept {
  for (std::uint32_t i = 0; i < size_; ++i)
    if (items_[i] == node) return static_cast<int>(i);
  return -1;
}

bool JArray::Remove(const JTokenPtr& node) {
  const int i = IndexOf(node);
  if (i < 0) return false;
  RemoveAt(i);
  return true;
}

void JArray::Clear() noexcept {
  const std::uint32_t n = size_;
  const bool inNode = ItemsInNode();
  JTokenPtr* items = items_;
  const std::uint32_t cap = capacity_;
  items_ = nullptr;
  size_ = capacity_ = 0;
  for (std::uint32_t i = 0; i < n; ++i) items[i].~JTokenPtr();
  if (items && !inNode) Detail::Deallocate(items, cap * sizeof(JTokenPtr));
}

// The target receives further references to the same nodes, not copies. Both checks come before
// the first write, so a failed call leaves the target as it was.
void JArray::CopyTo(std::span<JTokenPtr> target, int start) const {
  if (start < 0) throw std::out_of_range("arrayIndex");
  // The first test protects the unsigned subtraction in the second from wrapping. With a target of
  // 5, a start of 3 and 3 items, 5 - 3 = 2 is too little and the call throws.
  if (static_cast<std::size_t>(start) > target.size() ||
      target.size() - static_cast<std::size_t>(start) < size_)
    throw std::invalid_argument("arrayIndex");
  for (std::uint32_t i = 0; i < size_; ++i) target[static_cast<std::size_t>(start) + i] = items_[i];
}

JArrayPtr JArray::Copy() const {
  JTokenPtr c = Detail::CopyNode(*this, 1);
  return JArrayPtr(Detail::Adopt{}, static_cast<JArray*>(c.Detach()));
}

JArrayPtr JArray::Merge(const JArrayPtr& other) {
  JArrayPtr self(this);
  if (other) MergeArrays(*this, *other, 1);
  return self;
}

JArrayPtr JArray::Parse(std::string_view text) {
  JTokenPtr t = JToken::Parse(text);
  if (!t || !t->IsArray()) return nullptr;
  return JArrayPtr(Detail::Adopt{}, static_cast<JArray*>(t.Detach()));
}

JArrayPtr JArray::OptParse(std::string_view text) { return OptParse(text, New()); }

JArrayPtr JArray::OptParse(std::string_view text, JArrayPtr def) {
  JTokenPtr t = JToken::OptParse(text, nullptr);
  if (!t || !t->IsArray()) return def;
  return JArrayPtr(Detail::Adopt{}, static_cast<JArray*>(t.Detach()));
}

// ---------------------------------------------------------------------------------------------
// Indexers, paths, copies, equality and parsing on any node.

JTokenPtr JToken::operator[](std::string_view key) const {
  if (kind_ == Kind::Object) {
    const auto& o = static_cast<const JObject&>(*this);
    const std::uint32_t at = o.Find(key);
    if (at < o.size_) return o.slots_[at].value;
    return JNone::New(key);
  }
  if (kind_ == Kind::Array) {
    const std::optional<std::int32_t> index = Engine::ParseInt32(key);
    if (!index) throw JInvalidTypeException(*this, "Get[string]");
    return (*this)[*index];
  }
  throw JInvalidTypeException(*this, "Get[string]");
}

JTokenPtr JToken::operator[](int index) const {
  if (kind_ == Kind::Array) {
    const auto& a = static_cast<const JArray&>(*this);
    if (index < 0 || static_cast<std::uint32_t>(index) >= a.size_) throw JIndexOutOfRangeException(a, index);
    return a.items_[index];
  }
  // Objects have no access by position here: index 3 looks up the member whose key is "3".
  if (kind_ == Kind::Object) return (*this)[std::string_view(IndexKey(index))];
  throw JInvalidTypeException(*this, "Get[int]");
}

void JToken::Set(std::string_view key, JTokenPtr node) {
  if (kind_ == Kind::Object) {
    auto& o = static_cast<JObject&>(*this);
    const std::uint32_t at = o.Find(key);
    if (at < o.size_) {
      Access::SetMember(o, o.slots_[at].key, std::move(node));
    } else {
      // Make gives this method a count of its own and SetMember adds another for the slot, so the
      // local one has to be released on both the normal and the failing path.
      JStr* k = JStr::Make(key);
      try {
        Access::SetMember(o, k, std::move(node));
      } catch (...) {
        JStr::Release(k);
        throw;
      }
      JStr::Release(k);
    }
    return;
  }
  if (kind_ == Kind::Array) {
    const std::optional<std::int32_t> index = Engine::ParseInt32(key);
    if (!index) throw JInvalidTypeException(*this, "Set[string]");
    Set(*index, std::move(node));
    return;
  }
  throw JInvalidTypeException(*this, "Set[string]");
}

// On an array this only replaces existing items; an index equal to the size throws, so growing
// takes Add or Insert. On an object the index becomes a decimal key, and the member is added if
// absent.
void JToken::Set(int index, JTokenPtr node) {
  if (kind_ == Kind::Array) {
    auto& a = static_cast<JArray&>(*this);
    if (index < 0 || static_cast<std::uint32_t>(index) >= a.size_) throw JIndexOutOfRangeException(a, index);
    if (!node) node = JNull::New();
    a.items_[index] = std::move(node);
    return;
  }
  if (kind_ == Kind::Object) {
    Set(std::string_view(IndexKey(index)), std::move(node));
    return;
  }
  throw JInvalidTypeException(*this, "Set[int]");
}

int JToken::Count() const {
  if (kind_ == Kind::Object) return static_cast<const JObject&>(*this).Count();
  if (kind_ == Kind::Array) return static_cast<const JArray&>(*this).Count();
  throw JInvalidTypeException(*this, "Count");
}

// Walks the path split at dots, so a key that itself contains a dot cannot be reached. For
// {"a":{"b":[7]}} the path a.b.0 gives 7, and a.x.y gives a None named y. An array step that is
// not a number or is out of range throws.
JTokenPtr JToken::Get(std::string_view path) const {
  if (!IsContainer(*this)) return JNone::New(path);
  JTokenPtr current(const_cast<JToken*>(this));
  std::size_t pos = 0;
  for (;;) {
    const std::size_t dot = path.find('.', pos);
    const std::string_view step =
        path.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
    if (!IsContainer(*current)) return JNone::New(step);
    // The result is fetched before the previous node is released, and step points into path, so
    // neither depends on the node being left.
    current = (*current)[step];
    if (dot == std::string_view::npos) return current;
    pos = dot + 1;
  }
}

JTokenPtr JToken::Copy() const { return Detail::CopyNode(*this, 1); }

// Kinds must match exactly, so an Int 1 and a Long 1 differ. Containers are equal only to
// themselves, which means an object does not equal its own copy.
bool JToken::Equals(const JToken& other) const noexcept {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
  case Kind::None:
  case Kind::Null: return true;
  case Kind::String:
    return Access::NullText(*this) == Access::NullText(other) &&
           Access::TextOf(*this) == Access::TextOf(other);
  case Kind::Int: return Access::IntOf(*this) == Access::IntOf(other);
  case Kind::Long: return Access::LongOf(*this) == Access::LongOf(other);
  case Kind::Float: return Access::FloatOf(*this) == Access::FloatOf(other);
  case Kind::Double: return Access::DoubleOf(*this) == Access::DoubleOf(other);
  case Kind::Bool: return Access::BoolOf(*this) == Access::BoolOf(other);
  case Kind::Object:
  case Kind::Array: return this == &other;
  }
  return false;
}

// Follows Equals: nodes that compare equal must hash alike, so containers hash by address.
std::size_t JToken::GetHashCode() const noexcept {
  switch (kind_) {
  case Kind::None:
  case Kind::Null: return 0;
  case Kind::String:
    return Access::NullText(*this) ? 0 : std::hash<std::string_view>()(Access::TextOf(*this));
  case Kind::Int: return std::hash<std::int32_t>()(Access::IntOf(*this));
  case Kind::Long: return std::hash<std::int64_t>()(Access::LongOf(*this));
  case Kind::Float: {
    const float v = Access::FloatOf(*this);
    // 0.0 and -0.0 compare equal but differ in their bits, so both are given the hash 0.
    return v == 0 ? 0 : std::hash<float>()(v);
  }
  case Kind::Double: {
    const double v = Access::DoubleOf(*this);
    return v == 0 ? 0 : std::hash<double>()(v);
  }
  case Kind::Bool: return Access::BoolOf(*this) ? 1 : 0;
  case Kind::Object:
  case Kind::Array: return std::hash<const void*>()(this);
  }
  return 0;
}

// Catches every exception, including failed allocations and the depth limit, so the caller cannot
// tell why def came back.
JTokenPtr JToken::OptParse(std::string_view text, JTokenPtr def) {
  try {
    return Parse(text);
  } catch (...) {
    return def;
  }
}

} // namespace VelPlugin::Data::Json
