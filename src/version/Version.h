#pragma once
// What the product's version flows into in the program's code. Defined in its own unit
// (Version.cpp), so a build at another version links the same core library with another copy
// of that unit alone.

// The updater's parameters: product name, product number and version, each quoted.
extern const char g_szUpdaterParameters[];
