// Diagnostic macros of the framework, as in a release build: checks compile away, VERIFY still
// evaluates its expression.
#pragma once

#define ASSERT(expression) ((void)0)
#define VERIFY(expression) ((void)(expression))
#define ASSERT_VALID(object) ((void)0)
#define TRACE(...) ((void)0)
