#include "lib/run.h"

int main() { app_lib::run(); }
