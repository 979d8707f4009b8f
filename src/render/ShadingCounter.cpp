/*
 * Keeps one 32-bit counter in a GL buffer: startPass binds and zeroes it before the drawing, count
 * reads it back.
 */
#include "render/ShadingCounter.h"

#include "render/MainShader.h"

namespace {
// One 32-bit atomic counter.
using CounterWord = GLuint;
}

ShadingCounter::ShadingCounter()
    : buffer(generateBuffer())
{
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, buffer);
    const CounterWord zero = 0;
    glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof zero, &zero, GL_DYNAMIC_READ);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
}

void ShadingCounter::startPass() const
{
    // Binding the indexed point also binds the general target, which the zeroing below writes
    // through.
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, shadingCounterBinding, buffer);
    const CounterWord zero = 0;
    glBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof zero, &zero);
}

std::uint64_t ShadingCounter::count() const
{
    CounterWord counted = 0;
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, buffer);
    glGetBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof counted, &counted);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
    return counted;
}
