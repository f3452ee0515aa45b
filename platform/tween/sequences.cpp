// Sequences: timelines of tweens, intervals and callbacks, built before their first update.
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <string>

namespace Engine {

using Detail::TweenCore;
using Detail::TweenKind;

namespace {

// Builds a sequence as a tween core whose items are child tweens or callbacks, each stored with
// its start time and span. Every edit resolves the handle first: a dead handle is ignored
// silently, a started sequence logs a warning, and both leave the timeline unchanged. The append
// calls place items at the current duration, which therefore doubles as the insertion cursor, so
// call order matters.
Detail::TweenCore* SequenceCore(Detail::TweenId id, const char* what) {
  TweenCore* s = Detail::Resolve(id);
  if (s && s->started) {
    Log::Warning(std::string("Sequence.") + what +
                 ": the sequence has started; items go in before its first update");
    return nullptr;
  }
  return s;
}

} // namespace

// ---- sequences ----

Sequence Sequence::Create(TweenManager& manager) {
  TweenCore* c = Detail::MakeCore(manager, TweenKind::Sequence, 0.0f);
  c->ease = Ease::Linear;
  return Sequence(Detail::IdOf(c));
}
Sequence Sequence::Create(World& world) { return Create(TweenManager::Of(world)); }
Sequence Sequence::Create() {
  TweenManager* m = Detail::CurrentManagerOrLog("Sequence.Create");
  return m ? Create(*m) : Sequence();
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
  TweenCore* s = SequenceCore(id_, "Insert");
  if (!s) return *this;
  TweenCore* c = Detail::Resolve(tween.Id());
  if (!c) {
    Log::Warning("Sequence.Insert: the tween has already ended");
    return *this;
  }
  bool cycle = c == s;
  // Walks up the parents, since an outermost sequence is not marked inSequence and would pass the
  // checks below while closing a loop.
  for (TweenCore* p = s->parent; p && !cycle; p = p->parent) cycle = p == c;
  if (cycle || c->inSequence || c->started || c->manager != s->manager) {
    Log::Warning("Sequence.Insert: the tween must be new, of the same World and in no other sequence");
    return *this;
  }
  // The negated comparison also catches NaN, which a plain "< 0" would let through.
  if (!(atTime >= 0.0f)) {
    Log::Warning("Sequence.Insert: a time below 0 counts as 0");
    atTime = 0.0f;
  }
  // Must precede the span sum, where a negative loop count would shrink the span.
  if (c->loops < 0) {
    Log::Warning("Sequence: an endless tween inside a sequence plays one loop");
    c->loops = 1;
  }
  if (c->speedBased) {
    Log::Warning("Sequence: a speed-based tween inside a sequence takes its speed as its duration");
    c->speedBased = false;
  }
  // A delay of 0.5 and 3 loops of 2 seconds span 6.5; inserted at 1, they move the end to at least
  // 7.5.
  const double span = double(c->delay) + double(c->duration) * double(c->loops);
  c->inSequence = true;
  c->parent = s;
  c->seqTime = -1.0;
  // The delay is already part of the span.
  c->delayLeft = 0.0f;
  s->extra->items.push_back({double(atTime), span, c, {}});
  s->duration = float(std::max(double(s->duration), double(atTime) + span));
  s->manager->Detach(*c);
  return *this;
}

Sequence& Sequence::Append(Tween tween) {
  const TweenCore* s = Detail::Resolve(id_);
  return s ? Insert(s->duration, tween) : *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenCore* s = SequenceCore(id_, "AppendInterval");
  if (!s) return *this;
  if (!(seconds >= 0.0f)) {
    Log::Warning("Sequence.AppendInterval: an interval below 0 counts as 0");
    return *this;
  }
  // Adds no item, only moves the end: after a 0.5 second tween, an interval of 2 puts the next
  // append at 2.5.
  s->duration += seconds;
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  TweenCore* s = SequenceCore(id_, "InsertCallback");
  if (!s) return *this;
  if (!(atTime >= 0.0f)) {
    Log::Warning("Sequence.InsertCallback: a time below 0 counts as 0");
    atTime = 0.0f;
  }
  // A null tween with zero span marks a callback item.
  s->extra->items.push_back({double(atTime), 0.0, nullptr, std::move(fn)});
  s->duration = std::max(s->duration, atTime);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  const TweenCore* s = Detail::Resolve(id_);
  return s ? InsertCallback(s->duration, std::move(fn)) : *this;
}

} // namespace Engine
