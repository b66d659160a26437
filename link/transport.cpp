// The byte-stream interface needs its meta-object compiled once, here.
#include "link/transport.h"
