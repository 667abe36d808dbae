#pragma once
// The silent part of an update: fetch the feed and its signature, record the check, and judge
// them. Shows nothing; each way of ending has its own UpdateStatus.
#include "Feed.h"
#include "Http.h"
#include "Signature.h"
#include "UpdateBuild.h"
#include "UpdateStatus.h"
#include <string>
#include <string_view>
#include <variant>

// What the command line said: which program asks and which version it is.
struct UpdateRequest {
    std::string product;
    std::string number;
    std::string version;
};

// A feed to offer, or why there is none.
using Verdict = std::variant<UpdateStatus, Feed>;

// The signature first (nothing unsigned is even read), then the feed's form, product and
// number, and the version: strictly newer than the running one and than one the user
// declined (declined may be empty).
Verdict JudgeFeed(const EccPublicKey& key, std::string_view feed, std::string_view signature,
                  const UpdateRequest& request, const std::string& declined);

// The silent status of a fetch that did not succeed.
UpdateStatus FetchStatus(FetchResult result);

// Whole check: the 24-hour limit, the feed address's form, the two fetches, the record of the
// completed check (HKCU), then JudgeFeed.
Verdict CheckForUpdate(const UpdateRequest& request, const std::string& feedUrl, const UpdateBuild& build);
