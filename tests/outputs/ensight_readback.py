#!/usr/bin/env python3
"""Reads an EnSight Gold case with VTK and prints what it found, one item per line, for the tests.

usage: ensight_readback.py ascii|binary <case file>

Output (numbers as %.9g):
  parts <n>
  points <n>            then one line "p x y z" per point
  cells <n>             then one line "c <vtk cell type> <point ids...>" per cell
  pointdata <name> <components> <tuples>   then one line "v ..." per tuple
  celldata <name> <components> <tuples>    likewise
Exit status 2 when VTK cannot be imported, 3 when the reader gives no data.
"""
import sys

try:
    from vtkmodules.vtkIOEnSight import vtkEnSightGoldBinaryReader, vtkEnSightGoldReader
except ImportError:
    try:
        import vtk

        vtkEnSightGoldReader = vtk.vtkEnSightGoldReader
        vtkEnSightGoldBinaryReader = vtk.vtkEnSightGoldBinaryReader
    except ImportError:
        print("no vtk")
        sys.exit(2)


def number(x):
    return "%.9g" % x


def dump_arrays(kind, data):
    for a in range(data.GetNumberOfArrays()):
        arr = data.GetArray(a)
        if arr is None:
            continue
        comps = arr.GetNumberOfComponents()
        print("%s %s %d %d" % (kind, arr.GetName(), comps, arr.GetNumberOfTuples()))
        for t in range(arr.GetNumberOfTuples()):
            print("v " + " ".join(number(arr.GetComponent(t, c)) for c in range(comps)))


def main():
    form, case = sys.argv[1], sys.argv[2]
    reader = vtkEnSightGoldBinaryReader() if form == "binary" else vtkEnSightGoldReader()
    reader.SetCaseFileName(case)
    reader.ReadAllVariablesOn()
    reader.Update()
    out = reader.GetOutput()
    if out is None or out.GetNumberOfBlocks() < 1:
        print("no data")
        sys.exit(3)
    print("parts %d" % out.GetNumberOfBlocks())
    grid = out.GetBlock(0)
    if grid is None:
        print("no data")
        sys.exit(3)
    print("points %d" % grid.GetNumberOfPoints())
    for i in range(grid.GetNumberOfPoints()):
        print("p " + " ".join(number(c) for c in grid.GetPoint(i)))
    print("cells %d" % grid.GetNumberOfCells())
    for i in range(grid.GetNumberOfCells()):
        cell = grid.GetCell(i)
        ids = [str(cell.GetPointId(k)) for k in range(cell.GetNumberOfPoints())]
        print("c %d %s" % (grid.GetCellType(i), " ".join(ids)))
    dump_arrays("pointdata", grid.GetPointData())
    dump_arrays("celldata", grid.GetCellData())


main()
