// The interface has no code of its own; this file is where its meta-object (the signal) is made,
// since moc only sees headers that belong to a source file.
#include "alerts/logic/Zusteller.h"
