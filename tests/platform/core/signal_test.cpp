/*
 * Checks how a signal stores, removes and calls its listeners, mostly by having them append to a
 * trace that is then compared in order. An emit works on the listeners present when it began, so
 * adding, removing or even destroying the signal from inside a listener does not alter the round
 * under way. A listener's exception ends the emit unless a runner passed to EmitThrough catches it
 * and asks to go on.
 */
#include "platform/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// Runs one listener, swallowing what it throws; false (ending the emit) when stopAtThrow.
struct Catching {
  bool stopAtThrow = false;
  // Optional counter owned by the caller. Being a pointer, it can be updated from the const call
  // operator, and copies of the runner share it.
  int* thrown = nullptr;
  // The result tells the emit whether to go on. Only exceptions derived from std::exception are
  // caught; others pass through.
  template <class Call> bool operator()(const Call& call) const {
    try {
      call();
      return true;
    } catch (const std::exception&) {
      if (thrown) ++*thrown;
      return !stopAtThrow;
    }
  }
};

TEST(Signal, ListenersRunInOrderWithTheArguments) {
  Engine::Signal<int, const std::string&> signal;
  Trace trace;
  signal.Add([&](int n, const std::string& s) { trace.push_back("a" + std::to_string(n) + s); });
  signal.Add([&](int n, const std::string& s) { trace.push_back("b" + std::to_string(n) + s); });
  signal.Emit(3, "x");
  EXPECT_EQ(trace, (Trace{"a3x", "b3x"}));
}

TEST(Signal, AnEmptyListenerIsNotAdded) {
  Engine::Signal<> signal;
  // Id 0 reports that nothing was added.
  EXPECT_EQ(signal.Add(nullptr), 0u);
  EXPECT_FALSE(signal.Connect(nullptr).Owns());
  EXPECT_FALSE(signal.HasSubscribers());
}

TEST(Signal, RemovalByIdOwnerAndMatch) {
  Engine::Signal<> signal;
  Trace trace;
  // Only the addresses of these ints matter, as owner keys; their values are not read.
  int ownerA = 0;
  int ownerB = 0;
  const auto id = signal.Add([&] { trace.push_back("id"); });
  signal.Add(&ownerA, [&] { trace.push_back("a1"); });
  signal.Add(&ownerB, [&] { trace.push_back("b"); });
  signal.Add(&ownerA, [&] { trace.push_back("a2"); });
  signal.Add(nullptr, [&] { trace.push_back("anonymous"); });

  EXPECT_EQ(signal.RemoveOwner(nullptr), 0u); // a null owner is no owner
  EXPECT_EQ(signal.RemoveOwner(&ownerA), 2u);
  EXPECT_EQ(signal.RemoveOwner(&ownerA), 0u);
  EXPECT_TRUE(signal.Remove(id));
  EXPECT_FALSE(signal.Remove(id));
  signal.Emit();
  EXPECT_EQ(trace, (Trace{"b", "anonymous"}));
  // Five were added, two went by owner and one by id, which leaves two.
  EXPECT_EQ(signal.Count(), 2u);
}

TEST(Signal, RemoveLastTakesTheLatestMatchOnly) {
  // A named type, unlike a lambda, can be asked for through std::function::target, which gives
  // null when the function holds something else.
  struct Tagged {
    std::string tag;
    Trace* trace;
    void operator()() const { trace->push_back(tag); }
  };
  Engine::Signal<> signal;
  Trace trace;
  signal.Add(Tagged{"x", &trace});
  signal.Add(Tagged{"y", &trace});
  signal.Add(Tagged{"x", &trace});
  const auto isX = [](const std::function<void()>& fn) {
    const Tagged* t = fn.target<Tagged>();
    return t && t->tag == "x";
  };
  // From x, y, x this drops the last x and leaves x, y. The next call drops the first x, and the
  // third finds no match.
  EXPECT_TRUE(signal.RemoveLast(isX));
  signal.Emit();
  EXPECT_EQ(trace, (Trace{"x", "y"}));
  EXPECT_TRUE(signal.RemoveLast(isX));
  EXPECT_FALSE(signal.RemoveLast(isX));
  EXPECT_EQ(signal.Count(), 1u);
}

TEST(Signal, AConnectionRemovesItsListenerAndOutlivesTheSignal) {
  int calls = 0;
  Engine::Connection outliving;
  {
    Engine::Signal<> signal;
    {
      Engine::Connection c = signal.Connect([&] { ++calls; });
      EXPECT_TRUE(c.Owns());
      signal.Emit();
    }
    // The connection c has left its scope and taken its listener with it, so calls stays at 1.
    signal.Emit();
    EXPECT_EQ(calls, 1);
    outliving = signal.Connect([&] { ++calls; });
    // A move hands over the listener and leaves the source owning nothing, so just one connection
    // removes it.
    Engine::Connection moved = std::move(outliving);
    EXPECT_FALSE(outliving.Owns());
    outliving = std::move(moved);
  }
  outliving.Disconnect(); // the signal went first
  EXPECT_FALSE(outliving.Owns());
}

TEST(Signal, ChangesDuringAnEmitCountFromTheNextOne) {
  Engine::Signal<> signal;
  Trace trace;
  // Declared before the first listener, which captures it by reference and reads it only at emit
  // time, once the real id is stored.
  Engine::Signal<>::Id second = 0;
  signal.Add([&] {
    trace.push_back("first");
    signal.Remove(second);
    signal.Add([&] { trace.push_back("late"); });
  });
  second = signal.Add([&] { trace.push_back("second"); });
  signal.Emit();
  EXPECT_EQ(trace, (Trace{"first", "second"}));
  trace.clear();
  // The removal and the first "late" now show. This round adds another "late", which would run
  // only from a third emit.
  signal.Emit();
  EXPECT_EQ(trace, (Trace{"first", "late"}));
}

TEST(Signal, AListenerMayDestroyTheSignal) {
  auto signal = std::make_unique<Engine::Signal<>>();
  Trace trace;
  signal->Add([&] {
    trace.push_back("destroys");
    // This destroys the signal while its own listener is running. The running closure and the
    // listeners still to come must stay alive until the emit returns.
    signal.reset();
  });
  signal->Add([&] { trace.push_back("still runs"); });
  signal->Emit();
  EXPECT_EQ(trace, (Trace{"destroys", "still runs"}));
  EXPECT_EQ(signal, nullptr);
}

TEST(Signal, WhatAThrowDoes) {
  struct Case {
    const char* name;
    std::optional<Catching> run; // none: plain Emit
    Trace ran;
    bool complete;
  };
  int thrown = 0;
  const Case cases[] = {
      {"plain emit: the exception ends it and reaches the caller", std::nullopt, {"1", "2"}, false},
      {"a runner that stops", Catching{true, &thrown}, {"1", "2"}, false},
      {"a runner that carries on", Catching{false, &thrown}, {"1", "2", "3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Signal<> signal;
    Trace ran;
    signal.Add([&] { ran.push_back("1"); });
    signal.Add([&] {
      ran.push_back("2");
      throw std::runtime_error("listener failed");
    });
    signal.Add([&] { ran.push_back("3"); });
    // The cases share this counter through their runners, so it starts again from zero for each
    // one.
    thrown = 0;
    if (c.run) {
      // EmitThrough returns false when the runner ended the round early, and true when it got
      // through all listeners.
      EXPECT_EQ(signal.EmitThrough(*c.run), c.complete);
      EXPECT_EQ(thrown, 1);
    } else {
      EXPECT_THROW(signal.Emit(), std::runtime_error);
    }
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(signal.Count(), 3u); // a throw removes nothing
  }
}

} // namespace
