// Splits the text of a script or header into tokens. Comments and line continuations are dropped;
// each token knows whether it starts a logical line, which is how directives are found.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/Token.h"

namespace rc {

std::vector<Token> Tokenize(const std::string& text, const std::string* file);

} // namespace rc
