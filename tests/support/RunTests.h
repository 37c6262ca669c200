#pragma once

// Runs every test in the Russian locale; a skipped test checks nothing, so it fails the run.
// Each test program's main calls it once its application object exists.
int runTests(int& argc, char** argv);
