#pragma once
// The web build's pause on its page: the program's own worker sleeps while the page's
// thread goes on; a program on the page's thread itself (the page's one-thread build)
// returns to the browser's event loop meanwhile, its stack kept (ASYNCIFY), so that the
// page draws and takes keys. Only the web build has it (page_sleep_web.cpp).

void SleepOnPage(int milliseconds);
