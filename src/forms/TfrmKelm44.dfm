inherited frmKelm44: TfrmKelm44
  Width = 540
  Caption = 'frmKelm44'
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      Caption = '基本选项'
      object sp01: TSelectPanel
        Left = 8
        Top = 8
        Width = 370
        Height = 112
        Caption = '选择采购单号'
        TabOrder = 0
        Style = sp_UserChoice
        UserChoice = True
        UseVertical = False
        ValueType = vt_String
        HintWord = '区间选择'
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]采购单号信息查询'
          '采购单号信息查询'
          '[F2]采购单号信息查询'
          '采购单号信息查询'
          '[F2]采购单号信息查询'
          '采购单号信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        GlyphIndex = 8
        DateSign = '/'
        CanOpenWin = True
        ColumnsAutoSize = True
        ShowColumnHeader = False
        UseDiscard = False
        HideSelection = False
        OtherWidth = 353
        OtherHeight = 64
      end
      object sp02: TSelectPanel
        Left = 8
        Top = 128
        Width = 370
        Height = 80
        Caption = '选采购日期'
        TabOrder = 1
        Style = sp_Range
        UserChoice = True
        UseVertical = True
        ValueType = vt_String
        HintWord = '区间选择'
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]日期快手'
          '日期快手'
          '[F2]日期快手'
          '日期快手'
          '多选-己选择的信息'
          '多选-信息开窗'
          '多选-删除一笔信息'
          '多选-删除己选信息')
        GlyphIndex = 9
        DateSign = '/'
        CanOpenWin = True
        ColumnsAutoSize = True
        ShowColumnHeader = False
        UseDiscard = False
        HideSelection = False
        OtherWidth = 353
        OtherHeight = 64
      end
    end
  end
end
