/*
 * Checks the two multicast types: Event, with persistent listeners that carry a target and method
 * name next to listeners added in code, and Action, with handlers managed through operators.
 * Listeners record their calls in a list whose order is compared after each raise. Much of the
 * code is about changing the list while it is being raised, about listeners that throw, and about
 * targets or owners that are destroyed while still registered.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/Action.h"
#include "engine/scene/Event.h"
#include "tests/support/EngineTestSupport.h"

namespace {
class Events : public EngineTest {};

std::vector<std::string>& Calls() {
    return EngineTest::Trace();
}

void FreeListener(int value) {
    Calls().push_back("free " + std::to_string(value));
}

class Listener : public Behaviour {
public:
    void OnValue(int value) { Calls().push_back(name() + " " + std::to_string(value)); }
};
}  // namespace

TEST_F(Events, PersistentListenersRunFirstThenCodeListenersInTheOrderAdded) {
    auto a = GameObject::Create("A")->AddComponent<Listener>();
    auto b = GameObject::Create("B")->AddComponent<Listener>();
    Event<int> event;
    event.AddListener([](int v) { Calls().push_back("code1 " + std::to_string(v)); });
    event.AddPersistentListener(b, "OnValue", [b](int v) { b->OnValue(v); });
    event.AddListener(a.Get(), &Listener::OnValue);
    // The stored argument replaces the raised value: Invoke(1) reaches A as 42 here, while the
    // code listener on the same object gets 1.
    event.AddPersistentCall(a, "OnValue", "42", [a] { a->OnValue(42); });
    event.Invoke(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B 1", "A 42", "code1 1", "A 1"}));
    EXPECT_EQ(event.PersistentCount(), 2u);
    EXPECT_EQ(event.PersistentMethodName(1), "OnValue");
    EXPECT_EQ(event.PersistentArgument(1), "42");
    EXPECT_EQ(event.PersistentTarget(0), Ref<Object>(b));
}

TEST_F(Events, ListenersOfDestroyedTargetsAreSkipped) {
    auto a = GameObject::Create("A")->AddComponent<Listener>();
    auto b = GameObject::Create("B")->AddComponent<Listener>();
    Event<int> event;
    // The target is passed next to the lambda because the event cannot look into a capture. It
    // checks the target first, so the lambda does not run with an empty reference.
    event.AddPersistentListener(a, "OnValue", [a](int v) { a->OnValue(v); });
    event.AddListener(b.Get(), &Listener::OnValue);
    Object::DestroyImmediate(a->gameObject());
    Object::DestroyImmediate(b->gameObject());
    // Creating or destroying the objects may not count: the check below is about errors logged by
    // the raise.
    errors.clear();
    event.Invoke(3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(errors.empty()) << "skipping is silent, no call goes through an empty handle";
}

TEST_F(Events, RemoveAllListenersKeepsThePersistentOnes) {
    Event<int> event;
    auto a = GameObject::Create("A")->AddComponent<Listener>();
    event.AddPersistentListener(a, "OnValue", [a](int v) { a->OnValue(v); });
    event.AddListener(FreeListener);
    event.RemoveAllListeners();
    event.Invoke(5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A 5"}));
    // Counts code listeners only; the persistent one still registered is not included.
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST_F(Events, ListenersAreRemovedByIdByFunctionOrByTargetAndMethod) {
    auto a = GameObject::Create("A")->AddComponent<Listener>();
    Event<int> event;
    // A lambda has no identity to compare, so its id is the way to remove it. A free function and
    // a target with its method can be named again instead.
    const auto id = event.AddListener([](int) { Calls().push_back("lambda"); });
    event.AddListener(FreeListener);
    event.AddListener(a.Get(), &Listener::OnValue);
    event.RemoveListener(id);
    event.RemoveListener(FreeListener);
    event.RemoveListener(a.Get(), &Listener::OnValue);
    event.Invoke(1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Events, AddingAndRemovingDuringARaiseIsSafe) {
    Event<int> event;
    // Both ids are declared first and captured by reference, because they get their values only
    // after AddListener has returned and the listener reads them during the raise.
    Event<int>::Id second = 0;
    Event<int>::Id self = 0;
    self = event.AddListener([&](int) {
        Calls().push_back("first");
        event.RemoveListener(self);    // itself
        event.RemoveListener(second);  // a later one: not called in this raise
        // Takes part from the next raise on. The first raise gives "first", "third"; the second
        // gives "third", "added".
        event.AddListener([](int) { Calls().push_back("added"); });
    });
    second = event.AddListener([](int) { Calls().push_back("second"); });
    event.AddListener([](int) { Calls().push_back("third"); });
    event.Invoke(0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "third"}));
    Calls().clear();
    event.Invoke(0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"third", "added"}));
}

// The first listener raises the event again at depth 1. In the inner raise it merely counts to 2,
// then the second listener clears the list. Both the inner and the outer raise must then skip the
// remaining entries, so the third listener is not reached.
TEST_F(Events, AListenerMayClearTheEventAndRaiseItAgain) {
    Event<> event;
    int depth = 0;
    event.AddListener([&] {
        if (++depth == 1) event.Invoke();
    });
    event.AddListener([&] { event.RemoveAllListeners(); });
    event.AddListener([] { Calls().push_back("never"); });
    event.Invoke();
    EXPECT_EQ(depth, 2);
    EXPECT_TRUE(Calls().empty());
}

TEST(Actions, MulticastAddRemoveAssignAndInvokeWhenSet) {
    std::vector<std::string> calls;
    Action<int> action;
    EXPECT_FALSE(action);
    action(1);  // nothing set: nothing happens
    // Adding with += returns an id, which -= takes below to remove exactly this handler.
    const auto a = action += [&](int v) { calls.push_back("a" + std::to_string(v)); };
    action += [&](int v) { calls.push_back("b" + std::to_string(v)); };
    action(2);
    action -= a;
    action(3);
    // Assignment replaces the whole list, so the remaining "b" handler is not called with 4.
    action = [&](int v) { calls.push_back("only" + std::to_string(v)); };
    action.Invoke(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "b3", "only4"}));
    action = nullptr;
    EXPECT_FALSE(action);
}

TEST_F(Events, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    Event<> event;
    event.AddListener([] { throw std::runtime_error("listener failed"); });
    event.AddListener([] { Calls().push_back("second"); });
    event.Invoke();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"second"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("listener failed"), std::string::npos);
}

TEST(Actions, ClearingSeveralHandlersOutsideARaiseRemovesEveryOne) {
    std::vector<std::string> calls;
    Event<int> event;
    Action<int> action;
    // Three entries matter: a loop that erased one and then stepped past its neighbour would
    // remove "a" and "c" but leave "b".
    for (const char* name : {"a", "b", "c"}) {
        event.AddListener([&calls, name](int) { calls.push_back(std::string("event ") + name); });
        action += [&calls, name](int) { calls.push_back(std::string("action ") + name); };
    }
    event.RemoveAllListeners();
    event.Invoke(1);
    EXPECT_EQ(event.ListenerCount(), 0u);
    action = [&](int) { calls.push_back("only"); };
    action(2);
    action.Clear();
    action(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"only"}));
}

TEST_F(Events, AThrowingActionHandlerIsLoggedAndTheActionStaysUsable) {
    Action<int> action;
    const auto thrower = action += [](int) { throw std::runtime_error("handler failed"); };
    action += [](int v) { Calls().push_back("second " + std::to_string(v)); };
    EXPECT_NO_THROW(action(1));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handler failed"), std::string::npos);

    // The failed raise must not leave the list thinking it is still being raised: a removal
    // made now takes effect, and a handler that removes itself mid-raise goes at once.
    action -= thrower;
    Action<int>::Id self = 0;
    self = action += [&](int) {
        Calls().push_back("once");
        // Removes itself while being called, so it runs in the raise with 2 and is missing in the
        // raise with 3.
        action -= self;
    };
    action(2);
    action(3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"second 1", "second 2", "once", "second 3"}));
    EXPECT_EQ(action.Count(), 1u);
    EXPECT_EQ(errors.size(), 1u);
}

namespace {
// Listens to a manager's event with a lambda capturing `this`, as a panel would.
class Panel : public Behaviour {
public:
    int seen = 0;
    Event<int>::Id Listen(Event<int>& event) {
        // The owner is passed separately from the lambda, since the captured `this` is invisible
        // to the event. That argument lets the event notice that the panel is gone before calling
        // into it.
        return event.AddListener(this, [this](int v) {
            seen += v;
            Calls().push_back(name() + " saw " + std::to_string(v));
        });
    }
};
}  // namespace

TEST_F(Events, AnOwnerTiedListenerIsSkippedAndDroppedOnceItsOwnerIsDestroyed) {
    enum class How { Destroy, DestroyImmediate, DestroyTheComponentOnly };
    struct Case {
        How how;
        const char* why;
    };
    const Case cases[] = {
        {How::Destroy, "deferred destroy of its object"},
        {How::DestroyImmediate, "immediate destroy of its object"},
        {How::DestroyTheComponentOnly, "the component destroyed, its object kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a fresh engine, so objects and pending destroys of the previous
        // one play no part.
        Engine::Reset();
        Calls().clear();
        Event<int> event;
        auto gone = GameObject::Create("Gone")->AddComponent<Panel>();
        auto kept = GameObject::Create("Kept")->AddComponent<Panel>();
        gone->Listen(event);
        const auto keptId = kept->Listen(event);
        event.Invoke(1);
        switch (c.how) {
            case How::Destroy:
                Object::Destroy(gone->gameObject());
                // Destroy is deferred, so the panel is still valid and must hear this raise. That
                // makes this case's expected list longer than the others'.
                event.Invoke(2);  // still there until the end of the frame
                Frame();
                break;
            case How::DestroyImmediate:
                Object::DestroyImmediate(gone->gameObject());
                break;
            case How::DestroyTheComponentOnly:
                Object::DestroyImmediate(gone);
                break;
        }
        Frame();  // the destroyed memory is freed: a call into it would be seen by ASan
        // The count is checked after this raise, which has to pass over the dead owner's entry.
        event.Invoke(3);
        const std::vector<std::string> expected =
            c.how == How::Destroy ? std::vector<std::string>{"Gone saw 1", "Kept saw 1", "Gone saw 2",
                                                             "Kept saw 2", "Kept saw 3"}
                                  : std::vector<std::string>{"Gone saw 1", "Kept saw 1", "Kept saw 3"};
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(event.ListenerCount(), 1u) << "the dead owner's listener was dropped";
        // The id handed out earlier still has to find its listener after the entry in front of it
        // was dropped.
        event.RemoveListener(keptId);
        EXPECT_EQ(event.ListenerCount(), 0u);
    }
}

TEST_F(Events, AnOwnerTiedListenerIsNotAddedForAnOwnerAlreadyGone) {
    Event<int> event;
    auto panel = GameObject::Create("P")->AddComponent<Panel>();
    // Taken while the panel exists. No frame runs before it is used below, and destroyed memory is
    // freed at a frame's end, so the event can still examine it.
    Panel* raw = panel.Get();
    Object::DestroyImmediate(panel->gameObject());
    // An id of 0 means that nothing was registered.
    EXPECT_EQ(event.AddListener(raw, [](int) { Calls().push_back("never"); }), 0u);
    event.Invoke(1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(event.ListenerCount(), 0u);
}
