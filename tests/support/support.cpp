#include "fake_printer.h"
#include "scripted_messenger.h"
