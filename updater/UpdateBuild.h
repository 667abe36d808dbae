#pragma once
// What differs between builds of the updater: the publisher's public key and the feed's
// built-in address (CMake cache variables QV_UPDATE_PUBLIC_KEY and QV_UPDATE_FEED_URL), and
// the time-outs. UpdateBuild.cpp is compiled into each executable on its own: UpdateApp.exe
// with the packaging key, testkey/UpdateApp.exe with the tests' key and short time-outs so
// that the tests' stalling server costs seconds, not minutes.
#include "Signature.h"
#include <windows.h>

struct UpdateBuild {
    const EccPublicKey& publicKey;
    const char* feedUrl;
    DWORD operationTimeoutMs; // connecting, sending and each wait for data
    DWORD feedTimeoutMs;      // the feed or its signature, whole
};

const UpdateBuild& ThisBuild();
