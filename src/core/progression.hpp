// FIXME: placeholder until the progression rule is built.
#pragma once
