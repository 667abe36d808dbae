#include "UpdateCheck.h"
#include "UpdatePolicy.h"
#include "Version.h"

namespace {
// Base64 of a DER P-256 signature is under 100 characters: anything much longer is refused
// unread, anything shorter is judged as a signature.
constexpr uint64_t kMaxSignatureBytes = 16 * 1024;
} // namespace

Verdict JudgeFeed(const EccPublicKey& key, std::string_view feed, std::string_view signature,
                  const UpdateRequest& request, const std::string& declined)
{
    if (!VerifyFeedSignature(key, feed, signature)) return UpdateStatus::BadSignature;
    auto parsed = ParseFeed(feed);
    if (!parsed) return UpdateStatus::FeedMalformed;
    if (parsed->product != request.product || parsed->number != request.number) return UpdateStatus::WrongProduct;
    if (!IsNewerVersion(parsed->version, request.version)) return UpdateStatus::NotNewer;
    if (!declined.empty() && !IsNewerVersion(parsed->version, declined)) return UpdateStatus::DeclinedEarlier;
    return std::move(*parsed);
}

UpdateStatus FetchStatus(FetchResult result)
{
    switch (result) {
    case FetchResult::UnsupportedAddress: return UpdateStatus::UnsupportedAddress;
    case FetchResult::TimedOut: return UpdateStatus::TimedOut;
    case FetchResult::HttpError: return UpdateStatus::HttpError;
    case FetchResult::RedirectLoop: return UpdateStatus::RedirectLoop;
    case FetchResult::TooLarge: return UpdateStatus::FeedTooLarge;
    case FetchResult::Ok:
    case FetchResult::Offline:
    case FetchResult::CutShort:
    case FetchResult::Stopped: break;
    }
    return UpdateStatus::Offline;
}

Verdict CheckForUpdate(const UpdateRequest& request, const std::string& feedUrl, const UpdateBuild& build)
{
    const uint64_t now = CurrentUnixTime();
    if (!IsCheckDue(ReadLastCheck(), now)) return UpdateStatus::TooSoon;
    if (!IsWebAddress(feedUrl)) return UpdateStatus::UnsupportedAddress;

    std::string feed;
    std::string signature;
    FetchResult result = FetchText(feedUrl, {build.operationTimeoutMs, build.feedTimeoutMs, kMaxFeedBytes}, feed);
    if (result == FetchResult::Ok) {
        result = FetchText(feedUrl + ".sig", {build.operationTimeoutMs, build.feedTimeoutMs, kMaxSignatureBytes},
                           signature);
        // The server answered that there is no signature: the feed is unsigned.
        if (result == FetchResult::HttpError) {
            signature.clear();
            result = FetchResult::Ok;
        }
    }
    if (result != FetchResult::Ok) return FetchStatus(result);
    // The server answered with both: this counts as the day's check, whatever they say.
    (void)WriteLastCheck(now);
    return JudgeFeed(build.publicKey, feed, signature, request, ReadDeclinedVersion());
}
