/*
 * Hands control straight to fenwara::app::run, taking no command-line arguments.
 */
#include "app/run.h"

int main() { fenwara::app::run(); }
