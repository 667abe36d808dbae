#include "version/Version.h"
#include "QuorvexVersion.h"

const char g_szUpdaterParameters[] = "\"Quorvex\" \"68\" \"" QV_VERSION_TEXT "\"";
