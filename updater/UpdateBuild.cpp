#include "UpdateBuild.h"
#include "UpdatePublicKey.h" // generated from the build's PEM file

#ifndef QV_UPDATE_FEED_URL
#error "QV_UPDATE_FEED_URL must name the built-in feed address"
#endif
#ifndef QV_UPDATE_TIMEOUT_MS
#define QV_UPDATE_TIMEOUT_MS 20000
#endif

const UpdateBuild& ThisBuild()
{
    static const UpdateBuild build{kUpdatePublicKey, QV_UPDATE_FEED_URL, QV_UPDATE_TIMEOUT_MS, 3 * QV_UPDATE_TIMEOUT_MS};
    return build;
}
