#ifndef VOLBEX_TIME_STEP_H
#define VOLBEX_TIME_STEP_H

// Waits until the millisecond clock has moved on from last_time, then returns the elapsed
// time in seconds and remembers the new reading. The spin has no sleep on purpose: a pass
// is never shorter than one tick and never waits longer than it must. The difference is
// taken in 32-bit arithmetic and read as signed, so a clock that wraps past 2^32 still
// gives the small true step.
template <class Clock>
float wait_for_time_step(Clock read_clock, unsigned int &last_time)
{
	unsigned int reading;
	do
		reading = read_clock();
	while (reading == last_time);

	const int elapsed_ms = static_cast<int>(reading - last_time);
	last_time = reading;
	return static_cast<float>(elapsed_ms / 1000.0);
}

#endif
