using System.Collections;
using TavroEngine;

/// An area with the seat anchors and the tile prefab that makes no tiles:
/// the controller starts its one-frame routine when the hands are revealed.
public class TableSpareArea : TableSceneData
{
    public void StartSpareRoutine(object bonusTiles)
    {
        StartCoroutine(SpareAreaFrameRoutine());
    }

    IEnumerator SpareAreaFrameRoutine()
    {
        yield return 1;
    }
}
