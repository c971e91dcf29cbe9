// What the report exports to the loader carries this mark; the version script keeps the
// rest hidden.
#pragma once

#define REPORT_EXPORT __attribute__((visibility("default")))
