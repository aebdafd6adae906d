#pragma once
// The key script beyond what the program uses: what the tests reset it with.

void DropKeyScript();  // back to no script at all, no note for its end, no model file; the page picture writer kept
