#include "UpdateBuild.h"
#include "UpdatePublicKey.h" // generated from the build's PEM file

#ifndef QV_UPDATE_FEED_URL
#error "QV_UPDATE_FEED_URL must name the built-in feed address"
#endif
#if !defined(QV_UPDATE_TIMEOUT_MS) || !defined(QV_UPDATE_PROGRAM_END_MS)
#error "QV_UPDATE_TIMEOUT_MS and QV_UPDATE_PROGRAM_END_MS must give the time-outs"
#endif

const UpdateBuild& ThisBuild()
{
    static const UpdateBuild build{kUpdatePublicKey, QV_UPDATE_FEED_URL, QV_UPDATE_TIMEOUT_MS, 3 * QV_UPDATE_TIMEOUT_MS,
                                   QV_UPDATE_PROGRAM_END_MS};
    return build;
}
