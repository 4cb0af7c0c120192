// The C runtime's heap-minimising call.
#pragma once

// Hands unused heap memory back to the host; answers 0.
int _heapmin();
