#pragma once
// What the test and the drive preloaded into the game say to each other: text lines over a Unix
// stream socket that the test listens on before it starts the game, named by an environment
// variable. The drive answers each hold with one line; commands have no answer but `readings`.
//
// test -> game
//   clock T          the clock now reads T (milliseconds, unsigned 32 bits)
//   draws R1 R2 ...  the next calls of rand return R1, R2, ... (added behind those still due)
//   run N STEP       let N passes run, the clock moving on by STEP ms as each of them is let go,
//                    and hold in the swap that ends the last of them
//   draw N           let the game run on and hold in its N-th call of rand from now, before the
//                    call takes its value
//   free             hold no more; the clock follows real time on from where it stands
//   readings         answer "readings V1 V2 ...": the clock value each pass so far read last
//                    before its swap (its time step's reading)
// game -> test
//   held WHERE PASSES DRAWS READS CLOCK
//                    held at WHERE (start, swap or draw), after PASSES swaps, DRAWS calls of rand
//                    and READS readings of the clock, which reads CLOCK

namespace drive_protocol
{
	inline constexpr const char *socket_variable = "VOLBEX_DRIVE_SOCKET";

	inline constexpr const char *set_clock = "clock";
	inline constexpr const char *script_draws = "draws";
	inline constexpr const char *run_passes = "run";
	inline constexpr const char *run_to_draw = "draw";
	inline constexpr const char *run_free = "free";
	inline constexpr const char *ask_readings = "readings";

	inline constexpr const char *held = "held";
	inline constexpr const char *at_start = "start";
	inline constexpr const char *at_swap = "swap";
	inline constexpr const char *at_draw = "draw";
}
