#include "platform/core/Routine.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

#include <cstdio>
#include <exception>

namespace ct {

Routine::promise_type::~promise_type() {
    if (child) child.destroy();
}

void Routine::promise_type::unhandled_exception() {
    // Game code throws nothing of its own; an escaped exception is a programming error.
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "routine failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "routine failed with an unknown exception\n");
    }
    std::terminate();
}

bool Routine::ChildAwaiter::await_ready() { return !child; }

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    child.promise().owner = parent.promise().owner;
    child.promise().frameCounter = parent.promise().frameCounter;
    child.resume();
    if (child.done()) {
        child.destroy();
        child = {};
        return false; // the parent goes on at once
    }
    detail::beginWait(parent.promise(), WaitKind::Child);
    parent.promise().child = child;
    child = {};
    return true;
}

} // namespace ct
