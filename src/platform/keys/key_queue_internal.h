#pragma once
// The key queue beyond what the program uses: what the tests reset it with.

void ClearKeyQueue();  // forgets every queued key
