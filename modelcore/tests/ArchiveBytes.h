// Byte images of archives for the model's round-trip tests.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/framework.h"

namespace model_test {

using Bytes = std::vector<BYTE>;

// Everything a store through an archive over a memory file wrote.
Bytes StoreBytes(const std::function<void(CArchive&)>& write);
// Runs a load over an archive holding the bytes; answers the bytes left unread.
DWORD LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read);
// The archive exception cause a load throws, or -1 when it succeeds.
int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read);

// Little-endian pieces for writing expected images by hand.
void AppendWord(Bytes& bytes, WORD value);
void AppendLong(Bytes& bytes, LONG value);
void AppendLongs(Bytes& bytes, std::initializer_list<LONG> values);
void AppendFloat(Bytes& bytes, float value);
void AppendText(Bytes& bytes, const char* text);
// A new-class tag with schema 1 and the class name.
void AppendNewClass(Bytes& bytes, const char* className);

} // namespace model_test
