// Sine, cosine and arc cosine that give the same bits on every platform. The C libraries differ
// in the last bit now and then (x87 on one, glibc's own code on another), which is enough to make
// two runs of the same seed drift apart, so the show uses these instead. They are computed with
// IEEE double +, -, *, / and sqrt only, in double-double arithmetic, and rounded once at the
// end: correctly rounded except in cases too rare to meet.
#pragma once

namespace es {

// Any finite argument, however large; infinity and NaN give NaN. sine keeps the sign of zero.
double sine(double x);
double cosine(double x);

// Defined on [-1, 1], NaN outside it and for NaN. arcCosine(1) is 0 and arcCosine(-1) is pi
// rounded to double.
double arcCosine(double x);

}  // namespace es
