#!/usr/bin/env python3
"""The game's frame against its floor, in rounds: each round runs render_frame once (three
repetitions each), and the ratio of a round is taken between figures measured minutes apart
at most, so that the machine's own drift (a shared machine speeds up and slows down) cancels
out. Prints per size the medians over the rounds.

    bench/platform/frame_ratio.py build/bench/render_frame [ROUNDS]
"""
import json
import statistics
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    runs = {}
    for _ in range(rounds):
        out = subprocess.run([binary, '--benchmark_filter=BM_GameFrame|BM_FloorFrame|BM_Composite|BM_Vignette',
                              '--benchmark_repetitions=3', '--benchmark_report_aggregates_only=true',
                              '--benchmark_format=json'], capture_output=True, text=True, check=True).stdout
        for b in json.loads(out)['benchmarks']:
            if b.get('aggregate_name') == 'median':
                name = b['run_name'].split('/min_time')[0]
                runs.setdefault(name, []).append((b['real_time'], b['cpu_time']))
    median = statistics.median
    print(f'{rounds} rounds; wall and CPU time in ms (CPU time of both threads), ratios to the floor per round')
    for size, label in enumerate(['800x600', '1280x720', '1920x1080']):
        floor = runs[f'BM_FloorFrame/{size}']
        print(f'{label}: floor {median(f[0] for f in floor):.3f}')
        for name in ['BM_GameFrame', 'BM_GameFrameMoving', 'BM_Composite']:
            game = runs[f'{name}/{size}']
            wall = [g[0] / f[0] for g, f in zip(game, floor)]
            cpu = [g[1] / f[1] for g, f in zip(game, floor)]
            print(f'  {name:20} wall {median(g[0] for g in game):.3f} ({median(wall):.2f} floors, '
                  f'{min(wall):.2f}..{max(wall):.2f}), CPU {median(g[1] for g in game):.3f} ({median(cpu):.2f} floors)')
        for name in ['BM_VignetteBuild', 'BM_VignetteBlend']:
            print(f'  {name:20} {median(r[0] for r in runs[f"{name}/{size}"]):.3f} (one thread)')


if __name__ == '__main__':
    main()
